/*
 * Holds the responder in force in a function-local static; each guard saves the previous one and
 * puts it back when destroyed, so guards nest.
 */
#include "platform/ui/Responder.h"

namespace platform::ui {
namespace {
Responder*& responderSetting() {
    static Responder* responder = nullptr;
    return responder;
}
} // namespace

Responder* currentResponder() {
    return responderSetting();
}

ResponderGuard::ResponderGuard(Responder* responder) : previous_(responderSetting()) {
    responderSetting() = responder;
}

ResponderGuard::~ResponderGuard() {
    responderSetting() = previous_;
}

} // namespace platform::ui
