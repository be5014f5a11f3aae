#pragma once

#include "PictureFormat.h"

#include <cstdint>

namespace orvik {

// How a picture load ended. The decoder finds the first group; the window the second.
enum class Outcome : std::uint8_t {
    Decoded,
    NotAPicture,     // of no format Orvik reads
    Refused,         // a kind of file refused for what it can do: see `refused`
    UnsupportedJpeg, // a JPEG of a kind the JPEG library does not decode (12-bit, lossless)
    UnsupportedTiff, // a TIFF compressed in a way its library does not decode; amount: the code
                     // (or see PictureKind::TiffSamples)
    Damaged,         // damaged or incomplete
    TooManyPixels,   // amount: the picture's pixels; limit: the pixels allowed
    TooManyScans,    // amount: the scans; limit: the scans allowed at its size
    TooMuchData,     // amount: the bytes of image data; limit: the bytes allowed
    OutOfMemory,     // ran out of the decoder's memory; limit: that memory in bytes
    // Found by the window.
    NoSuchFile,
    Folder,
    NotOrdinaryFile, // a device, a pipe or a socket
    NotAllowed,
    Unreadable, // amount: the error number
    Empty,
    FileTooLarge, // amount: the file's bytes; limit: the bytes allowed
    TookTooLong,  // limit: the deadline in milliseconds
    DecoderFailed,
    DecoderMissing,
    DecoderUnprotected, // the decoder could not enter the sandbox it must hold before it reads
    DecoderNotStarted,  // amount: the error number, 0 when none is known
    // The decoder started and failed before it was sent the file: it said no hello in time, or
    // one that does not hold, or something out of turn, or it ended unasked.
    DecoderFailedToStart,
    StillReadingPrevious, // the file of an earlier load is still being read
    SystemFile,           // a file the kernel makes up as it is read (procfs, sysfs)
};

// The decoder's outcomes are those up to this one, and a new one goes before it or becomes it;
// any later one in a reply is a lie.
inline constexpr Outcome kLastDecoderOutcome = Outcome::OutOfMemory;

// What a picture was found to be, for the words that tell the user why it is not shown.
enum class PictureKind : std::uint8_t {
    Plain,
    ProgressiveJpeg,
    ArithmeticJpeg,
    SlowTiff,    // a TIFF whose compression decodes slowly: see decodingCost()
    DeepColour,  // more than 8 bits for each colour channel
    TiffSamples, // with UnsupportedTiff: samples of a size Qt's reader does not show; amount:
                 // the bits of a sample
    SlowShape,   // stored in a shape that takes long to decode: tiles, planes, interlace
};
inline constexpr PictureKind kLastPictureKind = PictureKind::SlowShape;

// What a damaged file was found to lack, where its structure tells before any reader is asked.
enum class DamageReason : std::uint8_t {
    Unknown,     // the reader found it, or nothing more is known
    EndsEarly,   // its picture data ends before the whole picture is coded
    PartMissing, // scans or codes for part of the picture are not in it
    BadHeaders,  // its headers describe no picture within the file
};
inline constexpr DamageReason kLastDamageReason = DamageReason::BadHeaders;

struct LoadReport {
    Outcome outcome = Outcome::DecoderFailed;
    bool hasFormat = false;
    PictureFormat format = PictureFormat::Jpeg;
    RefusedKind refused = RefusedKind::Unknown;
    PictureKind kind = PictureKind::Plain;
    DamageReason damage = DamageReason::Unknown; // with Damaged
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t amount = 0;
    std::int64_t limit = 0;
};

} // namespace orvik
