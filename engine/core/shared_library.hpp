#pragma once
// A system library opened when it is first needed instead of by the loader at exec: a start that
// never uses it never maps it, nor what it pulls in. Opened once and kept for the process (no
// unloading: libraries like GLib keep threads and state that outlive any one use).
//
// Error style: nothing throws; a library that cannot be opened, or lacks a function asked for,
// leaves error() naming the library and what is missing.
#include <atomic>
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens `soname` (e.g. "librsvg-2.so.2") with every symbol bound now. `package` names what
    // provides it, for the error.
    SharedLibrary(const char* soname, const char* package);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points `function` at `name` in the library or in what it pulls in; null when missing, the
    // first missing one then named in error().
    template <class F>
    void Resolve(F*& function, const char* name) {
        function = reinterpret_cast<F*>(Symbol(name));
    }
    // Empty while the library and every function resolved so far are there.
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

// The functions a caller uses from one library, resolved once for the process. A library that
// cannot be used is said in full to the first caller and by `again` to the later ones, so the
// first line is not buried under one per use.
template <class Functions>
struct OpenedLibrary {
    Functions functions{};
    std::string error;  // empty when every function is there
    std::string again;

    // The functions, or null with `out` saying why.
    const Functions* Get(std::string& out) const {
        if (error.empty()) return &functions;
        out = said_.exchange(true) ? again : error;
        return nullptr;
    }

private:
    mutable std::atomic<bool> said_{false};
};

// The functions `open` fills in, opened on the first call (from any thread; the others wait for
// it) and kept for the process, like the library.
template <class Functions>
const OpenedLibrary<Functions>& OpenOnce(void (*open)(OpenedLibrary<Functions>&)) {
    static const OpenedLibrary<Functions>* opened = [open] {
        auto* made = new OpenedLibrary<Functions>;
        open(*made);
        return made;
    }();
    return *opened;
}

}  // namespace engine
