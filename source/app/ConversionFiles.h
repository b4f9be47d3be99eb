// The files of one conversion on disk: the working file an encoder writes to until its output is judged
// whole, moving a whole output into place (or, when its name is taken, beside it), and the source, held
// for its run and deleted only when it is still the very file that was converted.
//
// An encoder never writes to the output's final name: a program that is killed, a machine that loses
// power or a run that fails would leave a truncated file there that looks like a result, and a failed
// run would already have destroyed the earlier file the user agreed to overwrite.
//
// What counts as the program's own file is decided here, in TWorkingFile, and only by what the run
// itself holds. A working file is created new (never an existing file taken over) under a free working
// name, and the run holds it open from then on: the encoder can write it, anybody can read it, but no
// program (another copy of this one included) can remove, rename or replace it until the run lets it
// go. The run places, keeps or removes only the file it holds, and only while its name still leads to
// that file, unchanged since its encoder ended. Nothing else under a working name is ever the
// program's: a file that a killed run left (its run no longer holds it, and nothing the system tells
// proves who made it: a deleted file's identity is given to the next new file) stays where it is, under
// a name that says what it is, and the run uses the next free name.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "FileUtils.h"

// The names an output may be written under until it is judged whole: in the output's folder, with the
// output's extension last (the encoder chooses the format by it) and a marker nobody takes for a result:
// "C:\out\clip.mp4" gives "C:\out\clip.orvane-unfinished.mp4", then "clip.orvane-unfinished-2.mp4" up to
// MaxWorkingNames.
std::string WorkingNameOf(const std::string& output, unsigned number = 1);
const unsigned MaxWorkingNames = 99;
// How much longer the longest working name is than the output's.
extern const size_t WorkingNameExtraLength;

// Whether a name may not be used for a working file or a kept output: it is a source or an output of
// the batch (`there`: the file under it now, if any).
using TNameTaken = std::function<bool(const std::string& path, const TFileSnapshot& there)>;

// What is under an output's name, as far as putting a whole output there goes.
enum class TOutputName {
    Free,      // nothing: the output may take the name
    Agreed,    // the file the user agreed to overwrite, unchanged
    Appeared,  // a file that the user never agreed to overwrite
    Replaced,  // another file in place of the one the user agreed to overwrite
    Folder,    // a folder
};
// `agreed`: the file the user agreed to overwrite as it was then (not Existed: none).
TOutputName OutputNameState(const std::string& output, const TFileSnapshot& agreed);

// Why no working file could be made.
struct TWorkingFileFailure {
    bool AllNamesTaken = false;  // every working name is taken (by files or folders that stay)
    unsigned long Error = 0;     // else the system's code: the folder refused a new file
};

// Where putting the working file in place took it.
struct TPlacement {
    // The output's own name, a name beside it ("clip (2).mp4"), or, where it could be moved to neither,
    // still its working name. Empty when the file under the working name is not the one the run made
    // (or no longer as its encoder left it): then nothing was moved.
    std::string Path;
    TOutputName Name = TOutputName::Free;  // what was under the output's name
    unsigned long Error = 0;               // the system refused the output's name for another reason
    // The working file could not be moved at all: it keeps its working name, whatever is under the
    // output's, and Error says why. Held: another program has it open so (a sharing violation); Refused:
    // the system refused for another reason (the move itself, under any name: a folder turned read-only).
    bool WorkingFileHeld = false;
    bool WorkingFileRefused = false;
    bool UnderOutputName(const std::string& output) const { return !Path.empty() && Path == output; }
};

// The working file of one run.
class TWorkingFile {
public:
    TWorkingFile() = default;
    ~TWorkingFile();  // lets the file go; it stays where it is
    TWorkingFile(TWorkingFile&& other) noexcept;
    TWorkingFile& operator=(TWorkingFile&& other) noexcept;
    TWorkingFile(const TWorkingFile&) = delete;
    TWorkingFile& operator=(const TWorkingFile&) = delete;

    // Creates the working file of `output` under the first working name that is free and not `taken`,
    // and holds it. Whatever is under a name already stays. Not Made when none could be created.
    static TWorkingFile Create(const std::string& output, const TNameTaken& taken, TWorkingFileFailure& failure);

    bool Made() const { return !path_.empty(); }
    // Whether the run still holds it: not yet placed, removed or let go.
    bool Held() const { return hold_ != nullptr; }
    const std::string& Path() const { return path_; }
    // What the system knows it by (not Known where it tells nothing).
    const TFileIdentity& Identity() const;
    // What tells it from other files (SameFile): its identity; where that does not tell, its final path
    // (where it is now while the run holds it, else where it was as the run let it go); and its size and
    // last write as its encoder left it, else as they are now, else as the run let it go.
    TFileLook Look() const;
    // Its size now, as far as the run holds it (-1: it does not).
    int64_t Size() const;

    // Whether a program that the encoder started still writes it: it holds the writer's mark
    // (WriterMark.h), a lock on one byte that no other program takes alone. An encoder's process may end
    // before the programs it started have finished its file (the encoder bridge's ffmpeg under Wine).
    // Another program's handle or lock (a player, a backup or a sync tool, one that locks the whole file)
    // is none of the encoder's: it is not waited for.
    bool BeingWritten() const;
    // Whatever wrote it has ended: from here the file is also known by its size and last write.
    void NoteEncoderEnded();
    // Whether the run still holds it and its name leads to it (unchanged since its encoder ended, once
    // that is noted).
    bool IsUnderItsName() const;
    // Moves it to `output`. A file there is replaced only when it is still the file the user agreed to
    // overwrite (`agreed`) and `replaceAgreed` is set (a whole output; a partial one never replaces a
    // file). When the name is taken or refused, it goes beside the output under the first free name
    // "clip (2).mp4", "clip (3).mp4", ... that is not `taken`; when it can go nowhere, it keeps its
    // working name. Either way the run lets it go: it is the user's now.
    TPlacement Place(const std::string& output, const TFileSnapshot& agreed, bool replaceAgreed,
                     const TNameTaken& taken);
    // Removes it, if its name still leads to the file the run holds (unchanged since its encoder ended);
    // any other file there stays. The run lets it go either way. 0 when nothing of the run's stays; else
    // why the run's own file is still under its name: the system's code (another program has it open so
    // that it cannot be deleted), DeletePending (another program has it open and shares its deletion: it
    // goes once that program lets it go) or DeleteNotCarriedOut.
    unsigned long Remove();
    // Where the held file is now, as the system tells it (a folder moved with it in it); empty when the
    // run does not hold it or the system does not tell.
    std::string WhereItIsNow() const;
    // Whether the held file still has a name (a file removed by a program outside Windows' sharing, or
    // with its folder, has none, though the run still holds it).
    bool StillNamed() const;
    // The run lets it go where it is, as the user's.
    void Release();

private:
    void CloseHold();
    // Whether `there` is the file the run made (SameFile), as its encoder left it once that is noted, and as
    // the run let it go once it has: its size and last write as well.
    bool IsMine(const TFileLook& there) const;

    std::string path_;      // empty: none was made
    void* hold_ = nullptr;  // the run's handle on it; null once it was let go
    mutable TFileIdentity identity_;  // read when first needed (Identity)
    std::wstring finalPath_;          // where the identity does not tell: where it was as the run let it go
    // Its size and last write as its encoder left it, or else as the run let it go (not Existed: neither yet).
    TFileSnapshot left_;
};

// The files under working names in `folder` that nobody holds open (what a run that was cut short may
// have left), in the order the folder lists them.
std::vector<std::string> WorkingFilesIn(const std::string& folder);

// The code a delete ends with that the system accepted but did not carry out: the file is still there,
// and no other program has it open. Under Wine a delete happens only as the last handle closes, and a
// refusal then (a folder or a file that cannot be changed) is said to nobody.
const unsigned long DeleteNotCarriedOut = 0x20000001;
// The code a delete ends with that the system accepted and holds back: another program has the file open
// (sharing its deletion), and the file goes once that program closes it.
const unsigned long DeletePending = 0x20000002;
// Whether `path` still leads to the file seen in `file` (SameFile; a deletion held back may have been
// carried out since).
bool StillThere(const std::string& path, const TFileLook& file);

// The source of one run, held from its start to its settling: any program may read it meanwhile, but
// none (another copy of this one included) can write, rename, replace or delete it. A program outside the
// system's sharing (a Linux program under Wine) still can; Settle tells what it did.
class TSourceHold {
public:
    TSourceHold() = default;
    ~TSourceHold();
    TSourceHold(TSourceHold&& other) noexcept;
    TSourceHold& operator=(TSourceHold&& other) noexcept;
    TSourceHold(const TSourceHold&) = delete;
    TSourceHold& operator=(const TSourceHold&) = delete;

    // Holds the file listed as `path` for its run. 0, or the system's code: ERROR_SHARING_VIOLATION where
    // another program writes it (or has it open so that it cannot be held), ERROR_FILE_NOT_FOUND where it
    // is gone.
    unsigned long Hold(const std::string& path);
    bool Held() const { return handle_ != nullptr; }
    // The file as it was when it was held; what it is known by (its Identity) is read as it is settled.
    const TFileSnapshot& Before() const { return before_; }
    // What tells the held file from others (SameFile), read through the run's hold as it is settled.
    const TFileLook& Look() const { return look_; }
    // Whether the held file itself was written to since it was held.
    bool WrittenSinceHeld() const;

    // How the source stands once its run is over.
    enum TState {
        Unchanged,     // the held file, unchanged, under its name: from here held so that it can be deleted
        InUse,         // the same, but another program has it open so that it cannot be deleted (a
                       // sharing violation)
        NotDeletable,  // the same, but the system refuses the right to delete it for another reason (a
                       // read-only disk or share, a folder where the user may read but not delete)
        Written,       // the held file was written to during its run
        Gone,          // its name leads to nothing now
        Replaced,      // its name leads to another file now
    };
    // Settles the hold; InUse and NotDeletable: the system's code in `error`. The run's hold shares no
    // deletion, so it is given up for a new one that may delete; in between, another program may have
    // taken the file.
    TState Settle(unsigned long* error = nullptr);
    // How deleting the listed name went.
    enum TDeletion {
        Deleted,      // the listed name is gone (a link: the link, never the file it leads to)
        Refused,      // the system refused, or accepted and did not carry it out (DeleteNotCarriedOut), or
                      // holds it back until another program lets the file go (DeletePending)
        Undecidable,  // the system did not tell whether the name is the file itself or a link to it
        NotHeld,      // not settled Unchanged: nothing was tried
    };
    // Lets the file go: its run is over.
    void Release() { Close(); }
    // Deletes the listed name, as a plain delete of that name does: a name that is a link loses the
    // link, never the file it leads to. Only where the system tells that the name is the held file itself
    // is the file deleted; in any doubt it stays. Refused: the system's code in `error`.
    TDeletion Delete(unsigned long* error = nullptr);

private:
    enum class TNamed { File, Link, Unknown };
    // Whether the listed name is the held file itself or a link that leads to it.
    TNamed WhatTheNameIs() const;
    bool DeleteLink();
    void Close();

    std::string path_;
    void* handle_ = nullptr;
    TFileSnapshot before_;
    TFileLook look_;
    bool deletable_ = false;  // settled Unchanged: held with the right to delete
};
