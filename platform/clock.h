// The system's millisecond clock.
#pragma once

// Milliseconds since an arbitrary start; only differences mean anything.
int MillisecondTimer();
