/*
 * Turns the index of the alternative a Value holds into a phrase for messages; the case numbers
 * depend on the order of the alternatives, so reordering those means renumbering here.
 */
#include "platform/engine/value.h"

namespace Platform {

const char* ValueKindName(const Value& value) {
    switch (value.index()) {
        case 0:
            return "nothing";
        case 1:
            return "a bool";
        case 2:
            return "an integer";
        case 3:
            return "a number";
        case 4:
            return "a text";
        case 5:
            return "an object reference";
        case 6:
            return "a list";
        case 7:
            return "a host value";
        case 8:
            return "a callable";
    }
    return "an unknown value";
}

}  // namespace Platform
