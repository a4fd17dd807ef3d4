#pragma once

#include "BcMemoryObject.h"

#include <cstdint>
#include <string>
#include <vector>

using IoStateAction = void (*)(void* subject);

// One transition: in state, on event, go to next and run action. -1 in state or event matches
// any ("default"); a row with state and event both -1 ends the table.
struct IoStateTransition {
    std::int32_t state;
    std::int32_t event;
    std::int32_t next;
    IoStateAction action;
};

// A number with its name; a list ends with number -1.
struct IoStateName {
    std::int32_t number;
    const char* text;
};

// A checked state machine table. With copy set it keeps copies of the three lists, else it
// uses them in place.
class IoStateTab : public BcMemoryObject {
public:
    IoStateTab(const IoStateTransition* rows, const IoStateName* states, const IoStateName* events,
               bool copy, BcMemory* memory);
    ~IoStateTab() override = default;

    virtual IoStateAction getaction(std::int32_t state, std::int32_t event,
                                    std::int32_t& next) const;
    virtual const char* state_name(std::int32_t number) const;
    virtual const char* event_name(std::int32_t number) const;

    // The name as trace lines print it: "#%d" for a number without one.
    std::string state_label(std::int32_t number) const;
    std::string event_label(std::int32_t number) const;

private:
    void check_statemachine();
    static bool isEnd(const IoStateTransition& row) { return row.state == -1 && row.event == -1; }

    BcMemory* m_memory;
    const IoStateTransition* m_rows;
    const IoStateName* m_states;
    const IoStateName* m_events;
    bool m_copy;
    std::vector<IoStateTransition> m_rowCopy;
    std::vector<IoStateName> m_stateCopy;
    std::vector<IoStateName> m_eventCopy;
};

// A current state driven by a table.
class IoState {
public:
    IoState(IoStateTab* table, std::int32_t initial) : m_table(table), m_state(initial) {}
    virtual ~IoState() = default;

    virtual std::int32_t state() const { return m_state; }
    virtual IoStateAction event(std::int32_t event);
    virtual IoStateAction message_event(class IoMsg* msg) { return event(messagetoevent(msg)); }
    virtual const char* state_name(std::int32_t number) const {
        return m_table->state_name(number);
    }
    virtual const char* event_name(std::int32_t number) const {
        return m_table->event_name(number);
    }
    virtual std::int32_t messagetoevent(class IoMsg* msg) = 0;

protected:
    IoStateTab* m_table;
    std::int32_t m_state;
};
