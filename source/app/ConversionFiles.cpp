#include "ConversionFiles.h"

#include <windows.h>

namespace {

const char WorkingMarker[] = ".orvane-unfinished";

}  // namespace

const size_t WorkingNameExtraLength = sizeof WorkingMarker - 1;

std::string WorkingNameOf(const std::string& output)
{
    const std::string ext = ExtractFileExt(output);
    return output.substr(0, output.size() - ext.size()) + WorkingMarker + ext;
}

TPlaceResult PlaceOutput(const std::string& working, const std::string& output, const TFileSnapshot& agreed,
                         unsigned long& error)
{
    error = 0;
    const TFileSnapshot there = TakeFileSnapshot(output);
    // What is there now may be replaced only when it is the file the user agreed to overwrite. The move
    // without replacing cannot take a file that appears after this look either.
    if (there.Existed && there != agreed) return TPlaceResult::Appeared;
    const DWORD flags = there.Existed ? MOVEFILE_REPLACE_EXISTING : 0;
    if (MoveFileExA(working.c_str(), output.c_str(), flags)) return TPlaceResult::Placed;
    error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? TPlaceResult::Appeared : TPlaceResult::Failed;
}

TSourceHold::TSourceHold(const std::string& path, const TFileSnapshot& before)
{
    // Read access shared only with readers and with deletion: the open fails while another program
    // writes to it, and no program can begin to write while we hold it.
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Without the right to delete (a reader that does not share deletion), the writer test alone.
        handle_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            const DWORD retry = GetLastError();
            state_ = error == ERROR_SHARING_VIOLATION && retry == ERROR_SHARING_VIOLATION ? BeingWritten : Changed;
            return;
        }
    }
    state_ = before.Existed && FileSnapshotOf(handle_) == before ? Unchanged : Changed;
}

TSourceHold::~TSourceHold()
{
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool TSourceHold::Delete()
{
    if (state_ != Unchanged) return false;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (!SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition)) return false;
    CloseHandle(handle_);  // the file goes with its last handle
    handle_ = INVALID_HANDLE_VALUE;
    return true;
}
