// Writes the table of logarithm steps into effect/MingwMath.h, or checks that the header holds
// it:
//   write_log_steps HEADER           replaces the table in HEADER
//   write_log_steps --check HEADER   exit status 1 when HEADER's table differs
#include "tools/logsteps/LogSteps.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: write_log_steps [--check] effect/MingwMath.h\n";
        return 2;
    }
    const std::string path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    const std::string header((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (!in) {
        std::cerr << "write_log_steps: cannot read " << path << '\n';
        return 2;
    }
    const std::optional<std::string> written = logsteps::withTable(header, logsteps::tableText());
    if (!written) {
        std::cerr << "write_log_steps: no table of logarithm steps in " << path << '\n';
        return 2;
    }
    if (check) {
        if (*written == header) {
            return 0;
        }
        std::cerr << "write_log_steps: the table in " << path
                  << " is not the one this program writes (build the update_log_steps target)\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary);
    out << *written;
    return out ? 0 : 1;
}
