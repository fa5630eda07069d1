// The keyboard buffer: the backend queues keys as they arrive, the system
// takes them one code at a time. The queue grows as needed, so that no key
// typed while the system is busy is lost.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/video_memory.h"

#include <deque>

namespace {

std::deque<uint8_t> keyQueue;

} // namespace

void queueKey(uint8_t code) { keyQueue.push_back(code); }

void queueExtendedKey(uint8_t scanCode) {
    keyQueue.push_back(KEY_EXTENDED);
    keyQueue.push_back(scanCode);
}

bool keyQueued() { return !keyQueue.empty(); }

void resetKeyboard() { keyQueue.clear(); }

bool keyWaiting() {
    if (keyQueued()) return true;
    backendPump(0);
    return keyQueued();
}

uint8_t readKey() {
    while (!keyQueued()) backendPump(WAIT_FOREVER);
    uint8_t code = keyQueue.front();
    keyQueue.pop_front();
    return code;
}

void waitForInput(int timeoutMs) {
    if (keyQueued() || mouseEventQueued()) return;
    backendPump(timeoutMs < 0 ? WAIT_FOREVER : timeoutMs);
}

void waitForMouseEvent(int timeoutMs) {
    if (mouseEventQueued()) return;
    backendPump(timeoutMs < 0 ? WAIT_FOREVER : timeoutMs);
}

uint64_t consoleMilliseconds() { return backendMilliseconds(); }

KeyPress nextKeyPress() {
    while (!keyWaiting()) {
        takeWheelSteps();
        waitForInput(-1);
    }
    KeyPress key;
    key.code = readKey();
    if (key.code == KEY_EXTENDED) key.scan = readKey();
    return key;
}
