// The files of one conversion on disk: the working name an encoder writes to until its output is judged
// whole, moving a whole output into place, and deleting a source only when it is still the very file
// that was converted.
//
// An encoder never writes to the output's final name: a program that is killed, a machine that loses
// power or a run that fails would leave a truncated file there that looks like a result, and a failed
// run would already have destroyed the earlier file the user agreed to overwrite.
#pragma once
#include <string>

#include "FileUtils.h"

// The name an output is written under until it is judged whole: in the output's folder, with the
// output's extension (the encoder chooses the format by it) and a marker nobody takes for a result:
// "C:\out\clip.mp4" gives "C:\out\clip.orvane-unfinished.mp4". A working file left by a killed program
// is found again under the same name by the next conversion of that output.
std::string WorkingNameOf(const std::string& output);
// How much longer the working name is than the output's.
extern const size_t WorkingNameExtraLength;

// How putting a whole output in place went.
enum class TPlaceResult {
    Placed,     // the output is under its final name
    Appeared,   // a file that the user never agreed to overwrite is there now; it was left as it is
    Failed,     // the system refused (its error code in `error`)
};
// Moves the working file to the output's final name. An existing file there is replaced only when it
// is still the file the user agreed to overwrite (`agreed`; a snapshot that is not Existed: none may be
// there).
TPlaceResult PlaceOutput(const std::string& working, const std::string& output, const TFileSnapshot& agreed,
                         unsigned long& error);

// A source held open from its check to its deletion: while it is held, no other program can open it
// for writing, rename it or delete it.
class TSourceHold {
public:
    enum TState {
        Unchanged,     // still the file `before` described: the same file, size and last write
        Changed,       // another file, another size or a newer write, or gone
        BeingWritten,  // another program holds it open for writing (or so that it cannot be read)
    };
    TSourceHold(const std::string& path, const TFileSnapshot& before);
    ~TSourceHold();
    TSourceHold(const TSourceHold&) = delete;
    TSourceHold& operator=(const TSourceHold&) = delete;

    TState State() const { return state_; }
    // Deletes the held source (only when Unchanged); false when the system refuses, for example because
    // a reader holds it without letting it be deleted. The source then stays.
    bool Delete();

private:
    void* handle_;
    TState state_ = Changed;
};
