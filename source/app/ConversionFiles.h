// The files of one conversion on disk: the working file an encoder writes to until its output is judged
// whole, moving a whole output into place (or, when its name was taken meanwhile, beside it), and
// deleting a source only when it is still the very file that was converted.
//
// An encoder never writes to the output's final name: a program that is killed, a machine that loses
// power or a run that fails would leave a truncated file there that looks like a result, and a failed
// run would already have destroyed the earlier file the user agreed to overwrite.
//
// A working file is the program's own: it is created new (never an existing file taken over) under a
// free working name, and only a file this program created is ever removed: one of this run by what the
// system knows it by, one left by a killed run only when the record of working files (in the program's
// folder) says this program created that very file. Any other file under a working name stays, and
// another name is chosen.
#pragma once
#include <functional>
#include <string>

#include "FileUtils.h"

// The names an output may be written under until it is judged whole: in the output's folder, with the
// output's extension last (the encoder chooses the format by it) and a marker nobody takes for a result:
// "C:\out\clip.mp4" gives "C:\out\clip.orvane-unfinished.mp4", then "clip.orvane-unfinished-2.mp4" up to
// MaxWorkingNames.
std::string WorkingNameOf(const std::string& output, unsigned number = 1);
const unsigned MaxWorkingNames = 99;
// How much longer the longest working name is than the output's.
extern const size_t WorkingNameExtraLength;

// Whether a name may not be used for a working file or a kept output: a source, an output or a working
// name of the batch (`there`: the file under it now, if any).
using TNameTaken = std::function<bool(const std::string& path, const TFileSnapshot& there)>;

// The working file of one run, made by CreateWorkingFile. Under Wine a file's identity is its Linux
// inode, which a new file may be given once the file is deleted: from its encoder's end the file is
// also known by its size and last write (NoteWorkingFileEnded), which a file that took its name since
// does not share.
struct TWorkingFile {
    std::string Path;
    TFileIdentity Identity;
    bool Made = false;
    TFileSnapshot Ended;  // as its encoder left it (not Existed: not noted)
};
// Creates the working file of `output` under the first working name that is free and not `taken`. A
// file left there by a killed run of this program (the record names it, with its identity) is removed
// first; any other file there stays. Not Made when none could be created (`error`: the system's code).
TWorkingFile CreateWorkingFile(const std::string& output, const TNameTaken& taken, unsigned long& error);
// Notes the working file as its encoder left it, if the file under its name is still the one made.
void NoteWorkingFileEnded(TWorkingFile& working);
// Whether the file under the working name is still the one made (and, noted, as its encoder left it).
bool IsWorkingFileThere(const TWorkingFile& working);
// Removes the working file if the file under its name is still the one made; the record forgets it.
void RemoveWorkingFile(const TWorkingFile& working);
// The record forgets the working file: it stays where it is, as the user's (its name was told).
void ForgetWorkingFile(const TWorkingFile& working);
// Where the record of working files is kept: the program's folder.
std::string WorkingFilesRecordPath();

// How putting a whole output in place went.
enum class TPlaceResult {
    Placed,    // the output is under its final name
    Appeared,  // a file that the user never agreed to overwrite is there now; it was left as it is
    Replaced,  // the file the user agreed to overwrite was replaced by another; that one was left as it is
    Folder,    // a folder has the output's name
    Failed,    // the system refused (its error code in `error`)
};
// Moves the working file to the output's final name. An existing file there is replaced only when it
// is still the file the user agreed to overwrite (`agreed`; a snapshot that is not Existed: none may be
// there). Placed, the record forgets the working file.
TPlaceResult PlaceOutput(const std::string& working, const std::string& output, const TFileSnapshot& agreed,
                         unsigned long& error);
// Whether something is under `output` now that may not be replaced: a file other than the one the user
// agreed to overwrite (Appeared or Replaced), or a folder; Placed when the name may be taken.
TPlaceResult OutputNameState(const std::string& output, const TFileSnapshot& agreed);
// A whole output whose own name is taken is kept beside it, under the first free name "clip (2).mp4",
// "clip (3).mp4", ... that is not `taken`; the record forgets the working file. Its new path, or empty
// when none could be given (the working file then stays as it is).
std::string KeepOutputBeside(const std::string& working, const std::string& output, const TNameTaken& taken);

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
    // Deletes the listed name (only when Unchanged), as a plain delete of that name does: a name that
    // is a link loses the link, never the file it leads to. False when the system refuses, for example
    // because a reader holds it without letting it be deleted. The source then stays.
    bool Delete();

private:
    // Whether the held file is the one under the listed name itself, not one that a link leads to.
    bool HoldsTheNamedFile() const;
    bool DeleteLink();

    std::string path_;
    void* handle_;
    TState state_ = Changed;
};
