#pragma once
// For a host of the date controls: the library carries its own private copy of the message
// helper, so its boxes would bypass the host's handlers. routeDateControlMessagesToHost,
// compiled into the host, hands every box of the library to the host's MQLGlobal::ShowMessage
// (and so to a test's ScopedMessageAnswers). Never include this inside the library itself.

#include "DateControlText.h"
#include "MQLGlobal.h"

#ifdef BWDATE6_BUILD
#error "DateControlsHost.h belongs to the host: inside the library it would call itself"
#endif

// Returns the handler that was installed before.
inline MQLGlobal::MessageHandler routeDateControlMessagesToHost() {
    return DateControlText::setMessageHandler([](const MQLGlobal::MessageRequest& request) {
        return MQLGlobal::ShowMessage(request.title, request.prompt, request.style,
                                      MQLGlobal::vbOKOnly);
    });
}
