#pragma once

// What decoding and encoding share in calling libjpeg: its errors end in a
// longjmp back to the call that met them, which then throws, so that no
// exception ever crosses the library's frames; its messages are never
// printed.

#include "pictures/Codecs.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <exception>
#include <utility>

#include <jpeglib.h>

namespace pictures::jpeg {

// Where a failure inside the library goes. The library's object points to
// it through client_data; the callbacks of ours (bytes in, bytes out) find
// their own state there too, by deriving from it.
struct LibraryCall {
    jpeg_error_mgr Errors;
    std::jmp_buf Jump;
    CodecFailure::Reason Reason = CodecFailure::Invalid;
    std::exception_ptr Thrown;  // what a callback of ours caught, to throw again

    LibraryCall();
    // Leaves the library's frames for the Guarded call under way, which
    // throws Thrown when a callback caught one, CodecFailure{reason}
    // otherwise.
    [[noreturn]] void Fail(CodecFailure::Reason reason);
};

// Runs call, a call into the library that may end in Fail. call's frame
// must own nothing to destroy: Fail leaves it by longjmp.
template <class Call>
auto Guarded(LibraryCall& library, Call call)
{
    if (setjmp(library.Jump)) {
        if (library.Thrown)
            std::rethrow_exception(std::exchange(library.Thrown, nullptr));
        throw CodecFailure{library.Reason};
    }
    return call();
}

// The LibraryCall a callback of the library belongs to.
template <class State>
State& StateOf(j_common_ptr object)
{
    return *static_cast<State*>(static_cast<LibraryCall*>(object->client_data));
}

}  // namespace pictures::jpeg
