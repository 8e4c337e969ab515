#pragma once
// The ids of clips whose content may have been left without its clip: a clip
// row deleted, or content written for a clip id. Kept by triggers in the file
// itself, so that any program writing it (an older one included) leaves a
// note. The start-up purge then looks for content left behind among the
// noted clips only, not the whole history, and clears the notes. A journal
// made for a file that had none notes every clip in doubt (the id 0) until
// one full check has run.
#include <QList>

namespace cb {

class ClipStore;

// Makes the table and its triggers when any is missing (an older file, or
// one whose CLIPDATA was rebuilt by another program, which drops them),
// noting every clip in doubt. Returns false when the engine cannot make them.
bool ensureChangeJournal(ClipStore& store);

// True when the journal or a trigger is missing, or every clip is in doubt.
bool changeJournalInDoubt(const ClipStore& store);
// After the noted clips (or, in doubt, all) have been looked at.
void clearChangeJournal(ClipStore& store);

// Noted clip ids above afterId, ascending.
QList<qint64> changedClips(const ClipStore& store, qint64 afterId, int limit);

} // namespace cb
