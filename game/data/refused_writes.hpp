#pragma once
// What the game does with a write the preferences store refused (a disk that takes nothing, a
// value the store will not hold): the store has logged why, and keeps what it can; the game plays
// on with the value it set. Report adds, once a run for each thing written, which of the player's
// data was not stored and in which file, so the log names what the player would miss and not only
// the file. At the end of the run the app says whether anything was lost. Main thread only.
#include <string_view>

namespace Varnexa {

class RefusedWrites {
public:
    RefusedWrites() = delete;

    // `stored` is the store's answer to the write of `what` (a key, or a key and a path in its
    // document): when false, and `what` has not been reported in this run, one warning naming it
    // and the store's file (with no world running, every refusal). Returns `stored`.
    static bool Report(bool stored, std::string_view what);
};

}  // namespace Varnexa
