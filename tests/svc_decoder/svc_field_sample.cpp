/*
 * Builds the sample service file as records and derives damaged copies of its text, each paired
 * with the refusal or the warning expected for it. fieldSampleDamages renders the records once
 * with svcText, splits the text into lines and makes each damage by deleting, doubling, inserting
 * or cutting lines before joining them back. Line numbers in the expected messages come from
 * recordStartLine, so they follow any change to the records. fieldSampleRecordStartsLost uses the
 * packed rendering instead and finds each "#CMD#" line by counting.
 */
#include "svc_field_sample.h"

#include "svc/svc_tables.h"
#include "svc_text_variants.h"

namespace svc::testing {

std::vector<Record> fieldSampleRecords() {
    // Order matters: fieldSampleDamages picks records 1, 2, 8, 9, 11 and 12 by position, so adding
    // or moving a record changes which record each damage hits.
    return {
        {0x0306, {0x0001, 0x0001, 0x0006}, {}},
        {0x0307,
         {0x003B, 0x0001, 0x0006,                  // attributes 1, 2, 4, 5, 6; entries 1 to 6
          0x0101, 0x0202, 0x0001, 0x0000, 0x0000,  //
          0x0102, 0x0101, 0x0001, 0x0000, 0x0000,  //
          0x0103, 0x01C1, 0x0002, 0x0000, 0x0000,  //
          0x0201, 0x0203, 0x0001, 0x0203, 0x0004,  //
          0x0202, 0x02C0, 0x0002, 0x0000, 0x0000,  //
          0x0203, 0x0102, 0x0002, 0x0000, 0x0000},
         {}},
        {0x0308, {}, {}},
        {0x0264, {0x000E, 0x0002, 0x0002, 0x0040, 0x0003, 0x0080}, {}},
        {0x0264, {0x0010, 0x0002, 0x0002, 0x0080, 0x0003, 0x0040}, {}},
        {0x0264, {0x0012, 0x0002, 0x0002, 0x0090, 0x0003, 0x0010}, {}},
        {0x0264, {0x0013, 0x0002, 0x0002, 0x0030, 0x0003, 0x0020}, {}},
        {0x0321, {0x0202, 0x0001, 0x0010, 0x0203, 0x0000, 0x0510, 0x0000}, {}},
        {0x0324, {}, {}},
        {0x0325,
         {0x0004,                                          //
          0x0001, 0x0101, 0x6010, 0x0200, 0x0000, 0x0000,  //
          0x0002, 0x0201, 0x6010, 0x0204, 0x0001, 0x0000,  //
          0x4001, 0x0000, 0x0000, 0x0102, 0x6011, 0x0000,  //
          0x4002, 0x0002, 0x0000, 0x0201, 0x6011, 0x0000},
         {}},
        {0x0326, {}, {}},
        {0x0750, {0x0002, 0x2210, 0x0000, 0x1388, 0x2211, 0x0000, 0xC350}, {}},
        {0x0711, {0x0001}, {}},
        {0x0701, {0x0001}, {}},
    };
}

std::vector<SampleDamage> fieldSampleDamages() {
    const std::vector<Record> records = fieldSampleRecords();
    const std::vector<std::string> lines = crlfSplit(svcText(records));
    // Line numbers count from 1: the "#CMD#" of a record, its data word n at start + 2 + n.
    const auto start = [&](std::size_t record) { return recordStartLine(records, record); };
    // Turns a 1-based line number into a 0-based offset into the line vector; every helper below
    // indexes through it.
    const auto at = [](long long line) { return static_cast<std::ptrdiff_t>(line - 1); };
    // Each helper copies `lines`, so every damage starts from the undamaged text and none sees
    // another's change.
    const auto without = [&](long long line) {
        std::vector<std::string> changed = lines;
        changed.erase(changed.begin() + at(line));
        return crlfJoin(changed);
    };
    const auto twice = [&](long long line) {
        std::vector<std::string> changed = lines;
        // Inserts a copy of the line before itself, so the line appears twice and every later line
        // moves down by one.
        changed.insert(changed.begin() + at(line), lines[static_cast<std::size_t>(at(line))]);
        return crlfJoin(changed);
    };
    const auto upTo = [&](long long line) {
        return crlfJoin(std::vector<std::string>(lines.begin(), lines.begin() + at(line) + 1));
    };
    const auto text = [](long long line) { return std::to_string(line); };
    // Positions in `records`: 1 is the 0x0307 record, 2 the 0x0308, 9 the 0x0325, 11 the 0x0750
    // and 12 the 0x0711.
    constexpr std::size_t kConfiguration = 1;
    constexpr std::size_t kTermination = 2;
    constexpr std::size_t kReferences = 9;
    constexpr std::size_t kSetValue = 11;
    // The 0x0711 record has one data word; once its word count line is deleted, that word is read
    // as a count of 1 with none of its data words following, hence "0 of its 1".
    constexpr std::size_t kActivation = 12;
    std::vector<std::string> wordInTermination = lines;
    // Replaces the word count line (start + 2, count 0) with a count of 1 and inserts a word 0
    // after it, so count and data agree and only the rule that this service carries no data words
    // can refuse the file.
    wordInTermination[static_cast<std::size_t>(at(start(kTermination) + 2))] = wordLine(1);
    wordInTermination.insert(wordInTermination.begin() + at(start(kTermination) + 2) + 1,
                             wordLine(0));
    // Record 8 (0x0324) gets the same change as the termination record.
    constexpr std::size_t kReferencesOpened = 8;
    std::vector<std::string> wordInInitiation = lines;
    wordInInitiation[static_cast<std::size_t>(at(start(kReferencesOpened) + 2))] = wordLine(1);
    wordInInitiation.insert(wordInInitiation.begin() + at(start(kReferencesOpened) + 2) + 1,
                            wordLine(0));
    std::vector<Record> setValueLong = records;
    // Setting the word count to the current 7 data words before appending two more gives 9 words
    // written for a declared count of 7, the numbers the warning below expects.
    setValueLong[kSetValue].wordCount = static_cast<uint16_t>(records[kSetValue].data.size());
    setValueLong[kSetValue].data.insert(setValueLong[kSetValue].data.end(), {0x1234, 0x0000});
    std::vector<std::string> blankInside = lines;
    // Inserts an empty line after data word 8, the last word of the first 5-word device entry
    // (words 1 to 3 come before the entries); word 9, once at start + 2 + 9, moves to start + 2 +
    // 10, the stray line named below.
    blankInside.insert(blankInside.begin() + at(start(kConfiguration) + 2 + 8) + 1, "");
    // Each entry holds a description, the damaged text, the expected refusal and the expected
    // warning, one of the last two left empty. The counts follow from reading the shifted lines:
    // with the configuration's service code lost, its word count 0021 (33) is taken as the service
    // code and data word 1, 003B (59), as the word count, leaving 32 of the 33 data words.
    return {
        {"a reference entry's word twice", twice(start(kReferences) + 2 + 8),
         "Extra word lines in NAME: its record at line " + text(start(kReferences)) +
             " has 26 data words for a word count of 25",
         ""},
        {"the file cut after 13 of the reference list's 25 words, between two entries",
         upTo(start(kReferences) + 2 + 13),
         "Truncated file NAME: its last record ends after 13 of its 25 data words", ""},
        {"the configuration's #CMD# lost", without(start(kConfiguration)),
         "Stray word line " + text(start(kConfiguration)) +
             " in NAME: it stands outside any record, so the \"#CMD#\" line of its record may be "
             "lost",
         ""},
        {"the configuration's service code lost", without(start(kConfiguration) + 1),
         "Unknown service 0021 in NAME: its record at line " + text(start(kConfiguration)) +
             " has 32 data words for a word count of 59; a line of the record's head "
             "(\"#CMD#\", service code, word count) may be lost",
         ""},
        {"the activation's word count lost", without(start(kActivation) + 2),
         "Truncated file NAME: its record at line " + text(start(kActivation)) +
             " ends after 0 of its 1 data words",
         ""},
        // The empty line ends the record, as any line without "#" does: the words after it
        // belong to no record.
        {"an empty line between two device entries", crlfJoin(blankInside),
         "Stray word line " + text(start(kConfiguration) + 2 + 8 + 2) +
             " in NAME: it stands outside any record, so the \"#CMD#\" line of its record may be "
             "lost",
         ""},
        {"a Set_Value word twice", twice(start(kSetValue) + 2 + 2), "",
         "WARNING: the record at line " + text(start(kSetValue)) +
             " (Set_Value) has 8 data words for a word count of 7"},
        // Extra words that begin with no service code are no lost record.
        {"two words too many in Set_Value, a word count spanning the second", svcText(setValueLong),
         "",
         "WARNING: the record at line " + text(start(kSetValue)) +
             " (Set_Value) has 9 data words for a word count of 7"},
        // A file cut inside a record's head has lost that record and every one after it.
        {"the file cut after the configuration's service code", upTo(start(kConfiguration) + 1),
         "Truncated file NAME: its last record, at line " + text(start(kConfiguration)) +
             ", ends before its word count",
         ""},
        {"the file cut after the reference list's #CMD#", upTo(start(kReferences)),
         "Truncated file NAME: it ends with the \"#CMD#\" at line " + text(start(kReferences)), ""},
        {"a #CMD# and empty lines after the last record",
         crlfJoin(lines) + "\r\n\r\n#CMD#\r\n\r\n\r\n",
         "Truncated file NAME: it ends with the \"#CMD#\" at line " +
             text(static_cast<long long>(lines.size()) + 3),
         ""},
        {"the word count of Terminate_Load_Configuration lost", without(start(kTermination) + 2),
         "Truncated file NAME: its record at line " + text(start(kTermination)) +
             " ends before its word count",
         ""},
        {"a word in Terminate_Load_Configuration", crlfJoin(wordInTermination),
         "Extra word lines in NAME: its record at line " + text(start(kTermination)) +
             " holds data words, and Terminate_Load_Configuration carries none",
         ""},
        // Its word count spans the word: only the service says that it is none of its own.
        {"a word in Initiate_Load_Process_Data_Reference_List", crlfJoin(wordInInitiation),
         "Extra word lines in NAME: its record at line " + text(start(kReferencesOpened)) +
             " holds data words, and Initiate_Load_Process_Data_Reference_List carries none",
         ""},
        // Two empty lines stand before every record, so the words of the first are notes of
        // the file's head only by their form: they make up a whole record.
        {"the first record's #CMD# lost", without(start(0)),
         "Lost \"#CMD#\" line in NAME: the word lines from line " + text(start(0)) +
             " on make up a record of Initiate_Load_Configuration, without the \"#CMD#\" line "
             "that starts a record",
         ""},
    };
}

std::vector<SampleDamage> fieldSampleRecordStartsLost() {
    const std::vector<Record> records = fieldSampleRecords();
    const std::vector<std::string> lines = crlfSplit(packedText(records));
    std::vector<SampleDamage> damages;
    long long line = 1;  // the "#CMD#" of the record
    for (const Record& record : records) {
        // A fresh copy for each record, so each damaged text lacks exactly one "#CMD#".
        std::vector<std::string> changed = lines;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(line - 1));
        // The expected text uses the name svcServiceName gives the code, so it follows the table
        // rather than a hard-coded spelling.
        const std::string name(svcServiceName(record.code));
        damages.push_back({"the #CMD# of " + name + " at line " + std::to_string(line) + " lost",
                           crlfJoin(changed),
                           "Lost \"#CMD#\" line in NAME: the word lines from line " +
                               std::to_string(line) + " on make up a record of " + name +
                               ", without the \"#CMD#\" line that starts a record",
                           ""});
        line += 3 + static_cast<long long>(record.data.size());
    }
    return damages;
}

}  // namespace svc::testing
