/*
 * Merges and tests progress updates through two tables of member pointers, one for the text fields
 * and one for the bar fields, so Take and Empty visit the same fields. A field added to
 * TProgressUpdate must be listed here, or Take drops it and Empty ignores it.
 */
#include "ConversionBatch.h"

namespace {

std::optional<std::string> TProgressUpdate::*const TextFields[] = {
    &TProgressUpdate::Status,         &TProgressUpdate::FileRemaining,  &TProgressUpdate::Batch,
    &TProgressUpdate::BatchElapsed,   &TProgressUpdate::BatchEstimated, &TProgressUpdate::BatchRemaining,
    &TProgressUpdate::Working,        &TProgressUpdate::Output,         &TProgressUpdate::Caption};
std::optional<int32_t> TProgressUpdate::*const BarFields[] = {&TProgressUpdate::FileBar,
                                                                     &TProgressUpdate::BatchBar};

}  // namespace

void TProgressUpdate::Take(const TProgressUpdate& later)
{
    for (auto field : TextFields)
        if (later.*field) this->*field = later.*field;
    for (auto field : BarFields)
        if (later.*field) this->*field = later.*field;
    // Converting only ever turns on: once any update sets it, the merged update keeps it.
    Converting |= later.Converting;
}

bool TProgressUpdate::Empty() const
{
    for (auto field : TextFields)
        if (this->*field) return false;
    for (auto field : BarFields)
        if (this->*field) return false;
    return !Converting;
}

