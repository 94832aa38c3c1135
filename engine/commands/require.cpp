#include "engine/commands/require.h"

#include <string>

#include "platform/error.h"

// Joins command and noun into one message, as in "LightRange: the light does not exist".
void ThrowMissingObject(const char* command, const char* what) {
    ThrowRuntimeException(std::string(command) + ": " + what + " does not exist");
}
