#pragma once

// Names the converted project declares twice in the programming tool's eyes, which compares
// identifiers in any letter case: a variable of a data block or a program section whose name
// is a generated one (IBY_DIO_d0_s3) written alike or in other letters (iby_dio_d0_s3). The
// project would not build; each clash is named, as a type the project defines itself is.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace extractor {

class DeclaredNameClashes {
  public:
    // Reads the next line of the converted project.
    void line(std::string_view text);

    // Each clash: the spellings declared, the generated one first when there is one.
    std::vector<std::vector<std::string>> clashes() const;

  private:
    bool inDataBlock_ = false;
    std::map<std::string, std::vector<std::string>> variables_;  // by upper-case name
    std::map<std::string, std::vector<std::string>> sections_;
};

}  // namespace extractor
