// The keyboard buffer: the backend queues keys as they arrive, the system
// takes them one code at a time.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/video_memory.h"

#include <cstddef>

namespace {

// Large enough that nothing typed while the system is busy is lost.
constexpr size_t KEY_QUEUE_SIZE = 4096;
// How long one poll may sleep in the operating system when nothing is
// pending and no mouse button is held: keeps an idle program off the CPU.
constexpr int IDLE_POLL_WAIT_MS = 10;
constexpr int BLOCKING_READ_WAIT_MS = 50;

uint8_t keyQueue[KEY_QUEUE_SIZE];
size_t queueHead = 0;
size_t queueLength = 0;

void pushCode(uint8_t code) {
    if (queueLength == KEY_QUEUE_SIZE) return;
    keyQueue[(queueHead + queueLength) % KEY_QUEUE_SIZE] = code;
    ++queueLength;
}

} // namespace

void queueKey(uint8_t code) { pushCode(code); }

void queueExtendedKey(uint8_t scanCode) {
    if (queueLength + 2 > KEY_QUEUE_SIZE) return;
    pushCode(KEY_EXTENDED);
    pushCode(scanCode);
}

bool keyQueued() { return queueLength > 0; }

void resetKeyboard() {
    queueHead = 0;
    queueLength = 0;
}

bool keyWaiting() {
    if (keyQueued()) return true;
    backendPump(mouseButtonsHeld() ? 0 : IDLE_POLL_WAIT_MS);
    return keyQueued();
}

uint8_t readKey() {
    while (!keyQueued()) backendPump(BLOCKING_READ_WAIT_MS);
    uint8_t code = keyQueue[queueHead];
    queueHead = (queueHead + 1) % KEY_QUEUE_SIZE;
    --queueLength;
    return code;
}
