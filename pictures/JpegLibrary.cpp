#include "pictures/JpegLibrary.h"

#include <jerror.h>

namespace pictures::jpeg {

namespace {

void ErrorExit(j_common_ptr object)
{
    LibraryCall& library = *static_cast<LibraryCall*>(object->client_data);
    library.Fail(object->err->msg_code == JERR_OUT_OF_MEMORY ? CodecFailure::OutOfResources : CodecFailure::Invalid);
}

// Warnings (level -1) of damaged data are counted and the decoding goes
// on, the damaged part made up, as it always did; traces (levels 0 and up)
// are dropped. (A file cut short never warns: the source of bytes fails.)
void EmitMessage(j_common_ptr object, int level)
{
    if (level < 0)
        ++object->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

}  // namespace

LibraryCall::LibraryCall()
{
    jpeg_std_error(&Errors);
    Errors.error_exit = ErrorExit;
    Errors.emit_message = EmitMessage;
    Errors.output_message = OutputMessage;
}

void LibraryCall::Fail(CodecFailure::Reason reason)
{
    Reason = reason;
    std::longjmp(Jump, 1);
}

}  // namespace pictures::jpeg
