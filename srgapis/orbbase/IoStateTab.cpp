/*
 * Looks up transitions in a table of rows and drives a current state with them. The constructor
 * checks the rows against the optional name lists and, if asked, copies the lists; after that,
 * IoState::event asks getaction for the matching row, takes over its next state and hands the
 * action back. The action is not run here: that is left to the caller, who finds the state already
 * changed. Lists have no length and are read up to their end mark.
 */
#include "IoStateTab.h"

#include "BcSystem.h"
#include "IoException.h"
#include "IoTraceGroups.h"

namespace {

// -1 is named "default" even without a list, as it stands for any state or event in a row. Null
// means that there is no list or that the number is not in it.
const char* findName(const IoStateName* names, std::int32_t number) {
    if (number == -1)
        return "default";
    if (!names)
        return nullptr;
    for (const IoStateName* n = names; n->number != -1; ++n)
        if (n->number == number)
            return n->text;
    return nullptr;
}

// Without a name list there is nothing to check against, so any number passes.
bool known(const IoStateName* names, std::int32_t number) {
    return !names || findName(names, number) != nullptr;
}

// A number without a name stays readable in traces: 7 becomes "#7".
std::string label(const char* name, std::int32_t number) {
    return name ? std::string(name) : bcFormat("#%d", static_cast<int>(number));
}

} // namespace

IoStateTab::IoStateTab(const IoStateTransition* rows, const IoStateName* states,
                       const IoStateName* events, bool copy, BcMemory* memory)
    : m_memory(memory), m_rows(rows), m_states(states), m_events(events), m_copy(copy) {
    check_statemachine();
}

void IoStateTab::check_statemachine() {
    IoTraceCall call(ioTraceState(), this, "IoStateTab::check_statemachine");
    BcTracer* tracer = call.tracer();
    if (!m_rows)
        throw IoException(100, 2, "missing statemachine");
    if (m_states)
        for (const IoStateName* n = m_states; n->number != -1; ++n)
            tracer->trace(ioTraceState(), TRACE_DBG_ME, "state: %s", ioText(n->text));
    if (m_events)
        for (const IoStateName* n = m_events; n->number != -1; ++n)
            tracer->trace(ioTraceState(), TRACE_DBG_ME, "event: %s", ioText(n->text));
    int index = 0;
    // The walk stops at the end row, so that row's next state is not checked. A next of -1 in an
    // ordinary row passes here and is refused later by IoState::event when the row is used.
    for (const IoStateTransition* row = m_rows; !isEnd(*row); ++row, ++index) {
        try {
            if (row->state != -1 && !known(m_states, row->state))
                throw IoException(100, 2, "bad state");
            if (row->event != -1 && !known(m_events, row->event))
                throw IoException(100, 2, "bad event");
            if (row->next != -1 && !known(m_states, row->next))
                throw IoException(100, 2, "bad state");
        } catch (const IoException&) {
            // The specific message is replaced, so callers see one error for any bad row.
            throw IoException(100, 2, "bad statemachine");
        }
        tracer->trace(ioTraceState(), TRACE_DBG_ME,
                      "statemachine (%d): '%s' --> '%s' by event '%s', action @%p", index,
                      state_label(row->state).c_str(), state_label(row->next).c_str(),
                      event_label(row->event).c_str(), reinterpret_cast<void*>(row->action));
    }
    // Copying follows the checks, so a table that fails them is not copied. The caller's lists
    // must outlive this object unless copy is set.
    if (m_copy) {
        const IoStateTransition* row = m_rows;
        // The test looks at the row just copied, so the end row is copied too; getaction relies on
        // it to stop.
        do
            m_rowCopy.push_back(*row);
        while (!isEnd(*row++));
        // The pointer is switched only after the last push_back, because a growing vector moves
        // its elements.
        m_rows = m_rowCopy.data();
        if (m_states) {
            const IoStateName* n = m_states;
            do
                m_stateCopy.push_back(*n);
            while ((n++)->number != -1);
            m_states = m_stateCopy.data();
        }
        if (m_events) {
            const IoStateName* n = m_events;
            do
                m_eventCopy.push_back(*n);
            while ((n++)->number != -1);
            m_events = m_eventCopy.data();
        }
    }
}

// The first matching row wins, so specific rows must stand before those with -1. With rows (1, 5,
// next 2) and (-1, 5, next 3), event 5 leads from state 1 to 2 and from state 4 to 3.
IoStateAction IoStateTab::getaction(std::int32_t state, std::int32_t event,
                                    std::int32_t& next) const {
    IoTraceCall call(ioTraceState(), this, "IoStateTab::getaction");
    for (const IoStateTransition* row = m_rows;; ++row) {
        // An end row with a next state serves as the default for whatever no earlier row matched:
        // its two -1 match anything, so the search cannot run past it. With next also -1 it is a
        // plain end, and the event has no transition.
        if (isEnd(*row) && row->next == -1)
            throw IoException(100, 2, "bad statemachine");
        bool stateMatches = row->state == state || row->state == -1;
        bool eventMatches = row->event == event || row->event == -1;
        if (!stateMatches || !eventMatches)
            continue;
        BcTracer* tracer = call.tracer();
        // The labels are built as strings, which is worth doing only when the line is printed.
        if (tracer->enabled(ioTraceState(), TRACE_DBG_ME)) {
            if (row->state == state && row->event == event)
                tracer->trace(ioTraceState(), TRACE_DBG_ME,
                              "statetransition: '%s' --> '%s' by event '%s', action @%p",
                              state_label(state).c_str(), state_label(row->next).c_str(),
                              event_label(event).c_str(), reinterpret_cast<void*>(row->action));
            else
                tracer->trace(ioTraceState(), TRACE_DBG_ME,
                              "statetransition: '%s' --> '%s' by event '%s', action @%p "
                              "[matching rule: state='%s', event='%s']",
                              state_label(state).c_str(), state_label(row->next).c_str(),
                              event_label(event).c_str(), reinterpret_cast<void*>(row->action),
                              state_label(row->state).c_str(), event_label(row->event).c_str());
        }
        next = row->next;
        return row->action;
    }
}

// Null for a number without a name; state_label gives printable text in that case.
const char* IoStateTab::state_name(std::int32_t number) const {
    return findName(m_states, number);
}

const char* IoStateTab::event_name(std::int32_t number) const {
    return findName(m_events, number);
}

std::string IoStateTab::state_label(std::int32_t number) const {
    return label(state_name(number), number);
}

std::string IoStateTab::event_label(std::int32_t number) const {
    return label(event_name(number), number);
}

IoStateAction IoState::event(std::int32_t event) {
    std::int32_t next = -1;
    IoStateAction action = m_table->getaction(m_state, event, next);
    // Thrown before m_state is assigned, so a failed event leaves the current state as it was.
    if (next == -1)
        throw IoException(100, 2, "bad state by statemachine/action");
    // The state changes before the caller runs the action, so an action that raises another event
    // starts from the new state.
    m_state = next;
    return action;
}
