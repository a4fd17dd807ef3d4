// Stands in for the bank's client program where it is not installed. It sends nothing: it
// writes its arguments and its working folder, one per line, to "arguments.txt" beside itself
// and ends with the code written in "exitcode" beside itself, or with 1 ("nothing sent") when
// there is no such file, so an order handed to it is never taken for sent.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    char cwd[PATH_MAX] = {};
    std::ofstream out(folder + "arguments.txt", std::ios::trunc);
    out << (getcwd(cwd, sizeof cwd) ? cwd : "") << '\n';
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out.close();
    int code = 1;
    std::ifstream in(folder + "exitcode");
    if (!(in >> code))
        code = 1;
    if (code != 0)
        std::cerr << "Quillora stand-in for the bank's client program: nothing was sent\n";
    return code;
}
