/*
 * Installs a handler that captures this object and puts the saved one back on destruction, so
 * nested instances must end in reverse order of creation.
 */
#include "ScopedMessageAnswers.h"

ScopedMessageAnswers::ScopedMessageAnswers(QList<int> answers) : m_answers(std::move(answers)) {
    m_previous = MQLGlobal::setMessageHandler([this](const MQLGlobal::MessageRequest& request) {
        m_requests.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return MQLGlobal::defaultButtonOfStyle(request.style);
    });
}

ScopedMessageAnswers::~ScopedMessageAnswers() {
    MQLGlobal::setMessageHandler(std::move(m_previous));
}
