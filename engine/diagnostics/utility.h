// TUtility: small numeric helpers.
#pragma once

class TUtility {
public:
    // Moves current towards target by the fraction rate of the distance.
    static float UpdateValue(float current, float target, float rate) {
        return current + rate * (target - current);
    }
};
