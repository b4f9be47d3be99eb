// The texts the conversion driver and the output parser show, with their built-in English defaults.
//
// Each entry is named after its key in the language file. The driver holds one TConversionTexts; the
// main window refreshes it from the language string table (LanguageConversionTexts) before a batch and
// after the language changes. Until then the built-in texts stand.
#pragma once
#include <initializer_list>
#include <string>

// The list of every text as X(name, built-in default): an X-macro, so whatever macro is passed as
// X is applied to each entry in order, and one new line here reaches every expansion. Each entry
// line but the last must end in a backslash, or the macro stops there and the remaining lines
// become stray code. Commas inside a quoted text do not split the macro's arguments. Placeholders
// follow FormatText: "%s: %d%%" with the arguments "Encoding" and "42" gives "Encoding: 42%". Two
// entries may share a text, as the two "Cancel" entries do, but a name may appear only once.
#define ORV_CONVERSION_TEXTS(X)                                                                                \
    X(IDS_NoEncoder, "The file \"%s\" couldn't be found.")                                                     \
    X(IDS_LABEL_Hint, "Hint")                                                                                  \
    X(IDS_NoFiles, "There are no files to encode!")                                                            \
    X(IDS_MESSAGE_MustBeDiffer, "Input file and output file must be different!\r\n\r\nPlease correct this for \"%s\".") \
    X(IDS_MESSAGEBOX_DifferTitle, "Error!")                                                                    \
    X(IDS_MESSAGEBOX_FileExists, "File \"%s\" already exists.\r\n\r\nAre you sure you want to overwrite it?")   \
    X(IDS_MESSAGEBOX_Overwrite, "Overwrite file?")                                                             \
    X(IDS_MESSAGE_BUTTON_Yes, "Yes")                                                                           \
    X(IDS_MESSAGE_BUTTON_No, "No")                                                                             \
    X(IDS_SHUTDOWN_BUTTON_Cancel, "Cancel")                                                                    \
    X(IDS_MESSAGE_BUTTON_YesToAll, "Yes To All")                                                               \
    X(IDS_MESSAGEBOX_SureTOOverwrite, "Are you sure you want to overwrite all existing files?")                         \
    X(IDS_MESSAGEBOX_EmptyDir, "You must choose an output folder first!")                                      \
    X(IDS_MESSAGEBOX_Empty, "Empty Dir")                                                                       \
    X(IDS_MESSAGEBOX_SureToCreateDir, "The output directory does not exist. Do you want to create it?")        \
    X(IDS_MESSAGEBOX_CreatDir, "Create directory")                                                             \
    X(IDS_MESSAGEBOX_FallToCreateDir, "Failed to create the directory! Please check that the output folder has the right format!") \
    X(IDS_MESSAGEBOX_FallCreateDir, "Failed")                                                                    \
    X(IDS_MESSAGEBOX_TrayEncodingStart, "Starting...")                                                         \
    X(IDS_ID_EncodingInProgress, "Encoding in progress")                                                       \
    X(IDS_ID_StopEncoding, "Stopping encoding when done with current file...")                                 \
    X(IDS_LABEL_TrayInformation, "%s Information")                                                             \
    X(IDS_MESSAGEBOX_TrayConvertComplete, "Conversion complete!")                                              \
    X(IDS_CONVERTING_BUTTON_Status, "Status= ")                                                                \
    X(IDS_LABEL_EncodingFinished, "Encoding finished")                                                         \
    X(IDS_MESSAGEBOX_TrayEncodingDone, "Finished converting")                                                  \
    X(IDS_ID_BATCH, "Batch=")                                                                                  \
    X(IDS_MESSAGEBOX_AnErrorOccurred, "At least one error occurred.")                                          \
    X(IDS_MESSAGEBOX_Oops, "Oops, something wasn't as expected!")                                              \
    X(IDS_MESSAGEBOX_FailedFiles, "These files could not be converted:")                                       \
    X(IDS_MESSAGEBOX_FailedFile, "%s: %s")                                                                     \
    X(IDS_MESSAGEBOX_MoreFailedFiles, "... and %d more.")                                                      \
    X(IDS_MESSAGEBOX_EncoderExitCode, "The encoder ended with exit code %s.")                                  \
    X(IDS_MESSAGEBOX_NoOutputFile, "The encoder made no output file.")                                         \
    X(IDS_MESSAGEBOX_NoStreamInOutput, "The output file holds no video or audio stream.")                     \
    X(IDS_MESSAGEBOX_EncoderStillRunning,                                                                      \
      "The encoder of the previous conversion has not ended yet. Please wait a moment and try again.")         \
    X(IDS_ID_WORKING, "Working on file %d of %d: %s")                                                          \
    X(IDS_LABEL_OutputFile, "Output file: %s")                                                                 \
    X(IDS_MAIN_MENUITEM_Hint, "%s: %d%%")                                                                      \
    X(IDS_CONVERTING_StopEncoding,                                                                             \
      "Do you want to stop encoding now or stop encoding when the currently processed file is done?")          \
    X(IDS_CONVERTING_Question, "Question")                                                                     \
    X(IDS_CONVERTING_StopNow, "Stop now")                                                                      \
    X(IDS_CONVERTING_Whendone, "When done")                                                                    \
    X(IDS_CONVERTING_Cancel, "Cancel")                                                                         \
    X(IDS_SHUTDOWN_LABEL_TimeLeft, "Time left: %d")                                                            \
    X(IDS_MESSAGEBOX_DuplicateOutput,                                                                          \
      "Two files of the list would be written to \"%s\".\r\n\r\nPlease remove one of them from the list.")     \
    X(IDS_MESSAGEBOX_SourcePathTooLong,                                                                        \
      "Its path has %d characters, more than the %d this system lets programs use (move it to a shorter path).") \
    X(IDS_MESSAGEBOX_OutputPathTooLong,                                                                        \
      "Its output's path would have %d characters; an output may have at most %d (choose a shorter output "   \
      "folder).")                                                                                              \
    X(IDS_MESSAGEBOX_OutputFolderNotWritable,                                                                  \
      "The output folder \"%s\" cannot be written to:\r\n%s\r\n\r\nPlease choose another output folder.")      \
    X(IDS_MESSAGEBOX_OutputTooShort, "The output lasts only %s instead of %s.")                                \
    X(IDS_MESSAGEBOX_RangeStartsAfterEnd, "The profile's time range starts at %s, but the source lasts only %s.") \
    X(IDS_MESSAGEBOX_ProfileUnreadable, "The profile \"%s\" cannot be read:\r\n%s\r\n\r\nPlease choose another profile.") \
    X(IDS_MESSAGEBOX_ProfileRangeEmpty, "The profile \"%s\" would convert nothing: its Time Control asks for a Duration of 0:00:00.000.\r\n\r\nTo convert from its Start Time to the end of each file, set a Duration at least as long as that part; to convert whole files, turn Time Control off.") \
    X(IDS_MESSAGEBOX_OutputFolderGone, "The output folder \"%s\" is no longer there.") \
    X(IDS_MESSAGEBOX_OutputIsListed, "Its output \"%s\" would overwrite a file of the list.") \
    X(IDS_MESSAGEBOX_OutputAppeared, "A file \"%s\" has appeared under its output's name since the conversion started; it was left as it is.") \
    X(IDS_MESSAGEBOX_SourceChanged, "Another program wrote to the source while it was converted, so the output was not kept; the source was left as it is.") \
    X(IDS_MESSAGEBOX_SourceBeingWritten, "Another program is writing the source, or has it open so that it cannot be kept unchanged while it is converted; it was left as it is and not converted.") \
    X(IDS_MESSAGEBOX_SourceGone, "The source is no longer there: it was moved, renamed or deleted after it was added.") \
    X(IDS_MESSAGEBOX_SourceUnreadable, "The source cannot be opened: %s") \
    X(IDS_MESSAGEBOX_EncoderEndedEarly, "The encoder was ended before it finished (exit code %s).") \
    X(IDS_MESSAGEBOX_TrayConvertStopped, "Conversion stopped.") \
    X(IDS_MESSAGEBOX_TrayPartialOutput, "Conversion stopped. The output \"%s\" holds only the part converted so far.") \
    X(IDS_MESSAGEBOX_OutputReplacedSinceAgreed, "The file \"%s\" that you agreed to overwrite has been replaced by another since; that one was left as it is.") \
    X(IDS_MESSAGEBOX_FolderUnderOutputName, "A folder \"%s\" has its output's name; it was left as it is.") \
    X(IDS_MESSAGEBOX_OutputKeptAs, "The finished output was saved as \"%s\".") \
    X(IDS_MESSAGEBOX_OutputFolderMoved, "The output folder \"%s\" was moved or replaced during the conversion; what the encoder wrote went with it, as \"%s\".") \
    X(IDS_MESSAGEBOX_TrayEncoderNotEnded, "Conversion stopped. The encoder has not ended yet: what it wrote so far stays as it is in \"%s\".") \
    X(IDS_MESSAGEBOX_NoFreeWorkingName, "No name is free for the file the encoder would write: \"%s\" up to \"%s\" are all taken by files or folders, which were left as they are.") \
    X(IDS_MESSAGEBOX_WorkingFileTaken, "The file \"%s\" that the encoder wrote to was removed, moved or replaced by another program during the conversion; whatever is under that name now was left as it is.") \
    X(IDS_MESSAGEBOX_OutputNotReplaced, "The file \"%s\" that you agreed to overwrite could not be replaced (%s); perhaps another program has it open. It was left as it is.") \
    X(IDS_MESSAGEBOX_OutputLeftAs, "The finished output was left as \"%s\".") \
    X(IDS_MESSAGEBOX_SourcesKept, "These files were converted, but their sources were not deleted:") \
    X(IDS_MESSAGEBOX_SourceNotDeleted, "The system did not delete it: %s") \
    X(IDS_MESSAGEBOX_SourceLinkUndecided, "The system did not tell whether \"%s\" is the file itself or a link to it.") \
    X(IDS_MESSAGEBOX_WorkingNamesLeft, "These files under the names of unfinished outputs were not made by this conversion and were left as they are (a conversion that was cut short may have left them):") \
    X(IDS_MESSAGEBOX_SourceInUse, "Another program has it open (another copy of this program may be converting it), so it was not deleted.") \
    X(IDS_MESSAGEBOX_DeleteNotCarriedOut, "The system accepted its deletion but did not carry it out: it is still there.") \
    X(IDS_MESSAGEBOX_SourcesWent, "Another program removed or replaced these sources while they were converted:") \
    X(IDS_MESSAGEBOX_SourceRemovedMeanwhile, "It is no longer there.") \
    X(IDS_MESSAGEBOX_SourceReplacedMeanwhile, "Another file was put under its name (the encoder may have read that one); it was left as it is.") \
    X(IDS_MESSAGEBOX_OwnFilesLeft, "These unfinished outputs of this conversion are still there:") \
    X(IDS_MESSAGEBOX_WorkingFileHeld, "Another program has the finished output open, so it could not be given the name \"%s\" (%s). It was left as \"%s\".") \
    X(IDS_MESSAGEBOX_WriterNotEnded, "A program it started still writes the output: what it wrote so far was left as it is in \"%s\".") \
    X(IDS_MESSAGEBOX_EncoderCutShort, "The encoder was ended before it finished.") \
    X(IDS_MESSAGEBOX_EncoderNoClosingReport, "The encoder ended without reporting that it had finished.") \
    X(IDS_MESSAGEBOX_OutputDiskFull, "The output folder's disk is full: %s The encoder said: %s") \
    X(IDS_MESSAGEBOX_UnfinishedLeftAs, "What it wrote was left as \"%s\".") \
    X(IDS_MESSAGEBOX_OutputsKeptAside, "These files were converted, but their outputs could not be given their own names:") \
    X(IDS_MESSAGEBOX_SourceKeptBeside, "Its source was not deleted.") \
    X(IDS_MESSAGEBOX_DeletePending, "Another program has it open; it will go once that program lets it go.") \
    X(IDS_MESSAGEBOX_WorkingFileNotMoved, "The finished output could not be given the name \"%s\" (%s). It was left as \"%s\".") \
    X(IDS_MESSAGEBOX_TrayUnplayablePartial, "Conversion stopped. What the encoder wrote does not open as a media file; it was left as \"%s\".") \
    X(IDS_MESSAGEBOX_OutputNotMedia, "What the encoder wrote does not open as a media file.") \
    X(IDS_MESSAGEBOX_SameFileTwice, "\"%s\" and \"%s\" are the same file.\r\n\r\nPlease remove one of them from the list.") \
    X(IDS_MESSAGEBOX_OutputsShort, "These files were converted, but their outputs are markedly shorter than their sources (a source that was cut short or damaged converts only as far as it can be read):") \
    X(IDS_MESSAGEBOX_OutputFolderMovedAway, "The output folder \"%s\" was moved or replaced during the conversion; what the encoder wrote went with the folder, as \"%s\" in it (the system does not tell where the folder is now).")

// An aggregate with one std::string member per entry of the list, each starting out as that
// entry's English default. A default-constructed TConversionTexts therefore already holds every
// built-in text, and replacing the texts is a plain copy or assignment of the whole struct. Code
// that reads a text names it as a member, so renaming an entry breaks its readers at compile time
// rather than at run time. Nothing here checks that a translated text keeps the same placeholders
// as its default; FormatText leaves a surplus or missing one as it is.
struct TConversionTexts {
// Turns one entry into a member with a default initializer: X(IDS_NoFiles, "There are no files to
// encode!") becomes std::string IDS_NoFiles = "There are no files to encode!"; so the entry's name
// is the member's name, and its text is the member's starting value. It is undefined right after
// its one use, so the name stays free for any other file that includes this header.
#define ORV_DECLARE_TEXT(name, text) std::string name = text;
    // The single expansion of the list inside the struct, one member per entry in the list's
    // order. Two entries with the same name would be a duplicate member and fail to compile.
    ORV_CONVERSION_TEXTS(ORV_DECLARE_TEXT)
#undef ORV_DECLARE_TEXT
};

// The current texts of the language string table (MultiLanguages.h).
TConversionTexts LanguageConversionTexts();

// Fills a language text's placeholders in order: each "%s" or "%d" takes the next argument (numbers are
// passed as their decimal text), "%%" gives "%". A placeholder without an argument and any other "%"
// stay as they are, so a translated text can never make this fail.
std::string FormatText(const std::string& pattern, std::initializer_list<std::string> args);
