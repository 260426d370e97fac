// Checks stored layouts at build time: `layout_check FILE...` prints what is wrong with
// each, naming the line, and fails when any does not read.
#include "platform/layout.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char* argv[]) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            ++failures;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            platform::readLayout(text.str(), argv[i]);
        } catch (const platform::ELayoutError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
