#pragma once
// Plays a sound file through the desktop's event-sound library and waits for
// it to finish while the event loop keeps running. Without a sound system it
// fails fast and quietly (no console noise), and later calls fail at once.
#include <QString>

typedef struct ca_context ca_context;

namespace cb {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays the file to its end (at most maxWaitMs). False when the file is
    // missing or nothing could play it.
    bool play(const QString& fileName, int maxWaitMs = 30000);
    bool isAvailable();

private:
    bool open();
    ca_context* m_ctx = nullptr;
    bool m_failed = false;
};

} // namespace cb
