/*
 * Builds the messages that report a file the decoder could not use. Each message starts with the
 * file number in parentheses, then names the problem and the file, then adds detail from the
 * mismatch, stray-word or malformed-line record the decoder filled. svcCountMismatchText picks its
 * wording from the mismatch kind first. For a plain word-count mismatch it then checks whether the
 * service is known and whether the words ran over or fell short.
 */
#include "svc/svc_failure_text.h"

#include "platform/file_in_use.h"
#include "svc/svc_tables.h"

namespace svc {
namespace {

// For example, 2 and "Truncated file " give "(2) Truncated file ". what ends in a space because
// callers append the file name right after it.
std::string numbered(int fileNumber, std::string_view what) {
    return "(" + std::to_string(fileNumber) + ") " + std::string(what);
}

void appendRecordWords(std::string& text, const SvcCountMismatch& mismatch) {
    text += ": its record at line ";
    text += std::to_string(mismatch.recordLine);
    text += " has ";
    text += std::to_string(mismatch.wordsRead);
    text += " data words for a word count of ";
    text += std::to_string(mismatch.wordCount);
}

}  // namespace

// HeldFileAdvice's text is appended as it is, with no separator added here.
std::string svcFailureText(int fileNumber, std::string_view what, std::string_view fileName,
                           int errorNumber) {
    std::string text = numbered(fileNumber, what);
    text += fileName;
    text += " Err = ";
    text += std::to_string(errorNumber);
    text += platform::HeldFileAdvice(errorNumber);
    return text;
}

std::string svcCountMismatchText(int fileNumber, std::string_view fileName,
                                 const SvcCountMismatch& mismatch) {
    // Every kind except WordCount returns its own text inside the switch; WordCount breaks out to
    // the tests below it.
    switch (mismatch.kind) {
        case SvcMismatchKind::WordCount:
            break;
        case SvcMismatchKind::NoWordCount: {
            std::string text = numbered(fileNumber, "Truncated file ");
            text += fileName;
            // The decoder clears lastRecord when another "#CMD#" follows, which picks "its record
            // at line k ends" over "its last record, at line k, ends".
            text += mismatch.lastRecord ? ": its last record, at line " : ": its record at line ";
            text += std::to_string(mismatch.recordLine);
            text += mismatch.lastRecord ? ", ends" : " ends";
            text += " before its word count";
            return text;
        }
        case SvcMismatchKind::EndsWithRecordStart: {
            std::string text = numbered(fileNumber, "Truncated file ");
            text += fileName;
            text += ": it ends with the \"#CMD#\" at line ";
            text += std::to_string(mismatch.recordLine);
            return text;
        }
        case SvcMismatchKind::WordlessServiceHoldsWords: {
            std::string text = numbered(fileNumber, "Extra word lines in ");
            text += fileName;
            text += ": its record at line ";
            text += std::to_string(mismatch.recordLine);
            text += " holds data words, and ";
            text += svcServiceName(mismatch.serviceCode);
            text += " carries none";
            return text;
        }
        case SvcMismatchKind::DevicesMissing: {
            // Here wordCount holds the announced device count and wordsRead the configured one.
            // cutInside is set when the file ends while the last record is 0306 or 0307, and it
            // turns "Missing devices" into "Truncated file".
            std::string text = numbered(
                fileNumber, mismatch.cutInside ? "Truncated file " : "Missing devices in ");
            text += fileName;
            text += ": its Initiate_Load_Configuration at line ";
            text += std::to_string(mismatch.recordLine);
            text += " announces ";
            text += std::to_string(mismatch.wordCount);
            text += mismatch.cutInside ? " devices, and the file ends after "
                                       : " devices, and its Load_Configuration records configure ";
            text += std::to_string(mismatch.wordsRead);
            return text;
        }
        case SvcMismatchKind::LoadNotTerminated: {
            std::string text = numbered(fileNumber, "Truncated file ");
            text += fileName;
            text += ": it ends inside the load that its ";
            text += svcServiceName(mismatch.serviceCode);
            text += " at line ";
            text += std::to_string(mismatch.recordLine);
            text += " opens, before the ";
            // The closing service's code is the opening code plus 2, which matches the decoder's
            // load pairs, such as 0x0306 with 0x0308 and 0x0140 with 0x0142.
            text += svcServiceName(static_cast<uint16_t>(mismatch.serviceCode + 2));
            text += " that closes it";
            return text;
        }
        case SvcMismatchKind::LostRecordStart: {
            std::string text = numbered(fileNumber, "Lost \"#CMD#\" line in ");
            text += fileName;
            text += ": the word lines from line ";
            text += std::to_string(mismatch.recordLine);
            text += " on make up a record of ";
            text += svcServiceName(mismatch.serviceCode);
            text += ", without the \"#CMD#\" line that starts a record";
            return text;
        }
    }
    // An unknown service is reported ahead of the over and under tests, and its text prints the
    // code digits as read rather than a service name.
    if (!mismatch.knownService) {
        std::string text = numbered(fileNumber, "Unknown service ");
        text += mismatch.codeDigits;
        text += " in ";
        text += fileName;
        appendRecordWords(text, mismatch);
        text += "; a line of the record's head (\"#CMD#\", service code, word count) may be lost";
        return text;
    }
    // More words than the count gives "Extra word lines"; anything else falls through to the
    // truncated text, for example "ends after 2 of its 6 data words".
    if (mismatch.wordsRead > mismatch.wordCount) {
        std::string text = numbered(fileNumber, "Extra word lines in ");
        text += fileName;
        appendRecordWords(text, mismatch);
        return text;
    }
    std::string text = numbered(fileNumber, "Truncated file ");
    text += fileName;
    // The last record is named without its line number, because it is the record the file ends in.
    if (mismatch.lastRecord) {
        text += ": its last record ends after ";
    } else {
        text += ": its record at line ";
        text += std::to_string(mismatch.recordLine);
        text += " ends after ";
    }
    text += std::to_string(mismatch.wordsRead);
    text += " of its ";
    text += std::to_string(mismatch.wordCount);
    text += " data words";
    return text;
}

std::string svcStrayWordText(int fileNumber, std::string_view fileName, const SvcStrayWord& stray) {
    std::string text = numbered(fileNumber, "Stray word line ");
    text += std::to_string(stray.lineNumber);
    text += " in ";
    text += fileName;
    text += ": it stands outside any record, so the \"#CMD#\" line of its record may be lost";
    return text;
}

std::string svcMalformedLineText(int fileNumber, std::string_view fileName,
                                 const SvcMalformedLine& malformed) {
    std::string text = numbered(fileNumber, "Malformed line ");
    text += std::to_string(malformed.lineNumber);
    text += " in ";
    text += fileName;
    text += ": a word line is \"#0x\", four hexadecimal digits and \"#\"";
    return text;
}

std::string svcNoServiceText(int fileNumber, std::string_view fileName) {
    std::string text = numbered(fileNumber, "No service record in ");
    text += fileName;
    text += ": it is not an InterBus-S service file";
    return text;
}

std::string svcUtf16Text(int fileNumber, std::string_view fileName) {
    std::string text = numbered(fileNumber, "Unicode file ");
    text += fileName;
    text +=
        ": it is saved as UTF-16 (Notepad's \"Unicode\"); save it again as ANSI or UTF-8 (in "
        "Notepad: File, Save As, Encoding) and open that file";
    return text;
}

}  // namespace svc
