// The mouse driver: button state and pointer position in pixels, kept up
// to date from the events the backend delivers.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/video_memory.h"

#include <cstddef>

namespace {

constexpr size_t MOUSE_QUEUE_SIZE = 256;

struct MouseEvent {
    uint16_t buttons;
    int column;
    int row;
};

MouseEvent events[MOUSE_QUEUE_SIZE];
size_t eventHead = 0;
size_t eventCount = 0;
MouseSample state{0, 0, 0};
int pointerCounter = -1; // hidden after reset, as a DOS driver leaves it
bool available = false;
int wheelSteps = 0;

const MouseEvent& queuedEvent(size_t index) { return events[(eventHead + index) % MOUSE_QUEUE_SIZE]; }

// True when the last queued event changed no button, so it only moved the pointer.
bool lastEventIsMotion() {
    uint16_t before = eventCount >= 2 ? queuedEvent(eventCount - 2).buttons : state.buttons;
    return queuedEvent(eventCount - 1).buttons == before;
}

void applyNextEvent() {
    if (eventCount == 0) return;
    const MouseEvent& event = events[eventHead];
    state = MouseSample{event.buttons, event.column * MOUSE_PIXELS_PER_CELL,
                        event.row * MOUSE_PIXELS_PER_CELL};
    eventHead = (eventHead + 1) % MOUSE_QUEUE_SIZE;
    --eventCount;
}

} // namespace

void queueMouseEvent(uint16_t buttons, int column, int row) {
    MouseEvent event{buttons, column, row};
    if (eventCount > 0) {
        // Consecutive motion without a change of buttons: keep the latest position.
        if (lastEventIsMotion() && queuedEvent(eventCount - 1).buttons == buttons) {
            events[(eventHead + eventCount - 1) % MOUSE_QUEUE_SIZE] = event;
            return;
        }
    }
    if (eventCount == MOUSE_QUEUE_SIZE) applyNextEvent();
    events[(eventHead + eventCount) % MOUSE_QUEUE_SIZE] = event;
    ++eventCount;
}

void queueWheelSteps(int steps) { wheelSteps += steps; }

int takeWheelSteps() {
    if (wheelSteps == 0) backendPump(0);
    int steps = wheelSteps;
    wheelSteps = 0;
    return steps;
}

void discardMouseEvents() {
    while (eventCount > 0) applyNextEvent();
}

bool mouseEventQueued() { return eventCount > 0; }


void resetMouseDriver() {
    eventHead = 0;
    eventCount = 0;
    state = MouseSample{0, 0, 0};
    pointerCounter = -1;
    available = false;
    wheelSteps = 0;
}

uint16_t mouseReset() {
    backendOpen();
    resetMouseDriver();
    available = backendDetectMouse();
    return available ? MOUSE_DRIVER_PRESENT : 0;
}

void mouseShow() { ++pointerCounter; }
void mouseHide() { --pointerCounter; }

MouseSample mouseState() {
    if (eventCount == 0) backendPump(0);
    applyNextEvent();
    return state;
}

void mouseMoveTo(int x, int y) {
    state.x = x;
    state.y = y;
}

int mousePointerCounter() { return pointerCounter; }
