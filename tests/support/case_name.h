// A parameterised test's name from its case's text: GoogleTest takes only
// letters, digits and underscores, so anything else becomes an underscore.
#pragma once

#include <cctype>
#include <string>

namespace kbtest {

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

}  // namespace kbtest
