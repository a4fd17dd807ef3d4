#pragma once
// For tests: answers every ShowMessage while it lives, records what was asked, and restores
// the previous handler when it goes. Answers come from a queue; when the queue is empty the
// box's default button is pressed (the first button unless the style names another). Each
// message shows in its real box and is answered from inside the box's own loop.

#include "MQLGlobal.h"

#include <QList>

class ScopedMessageAnswers {
public:
    explicit ScopedMessageAnswers(QList<int> answers = {});
    ~ScopedMessageAnswers();
    ScopedMessageAnswers(const ScopedMessageAnswers&) = delete;
    ScopedMessageAnswers& operator=(const ScopedMessageAnswers&) = delete;

    void queue(int answer) { m_answers.append(answer); }
    const QList<MQLGlobal::MessageRequest>& requests() const { return m_requests; }
    int count() const { return int(m_requests.size()); }
    const MQLGlobal::MessageRequest& last() const { return m_requests.last(); }

private:
    QList<int> m_answers;
    QList<MQLGlobal::MessageRequest> m_requests;
    MQLGlobal::MessageHandler m_previous;
};
