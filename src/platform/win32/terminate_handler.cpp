// The Windows program's own std::terminate handler, in place of libstdc++'s verbose one:
// that one names the exception's type through the C++ demangler and fprintf, ~70 KB of a
// program whose stderr no one sees. It must be linked as an object of the program, not
// from an archive, so that the linker takes it before it reaches libstdc++'s.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::fputs("terminate called: the program cannot go on\n", stderr);
    std::abort();
}

} // namespace __gnu_cxx
