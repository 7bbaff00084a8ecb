// Transport ends over a child process's pipes: its standard input as a ByteSink, its standard output
// or standard error as a ByteSource. Each end is used by one thread (the connection's writer, its
// reader, the client's standard-error reader); the Process is shared and outlives them.
#pragma once
#include <memory>

#include "lsp/transport.h"
#include "platform/process.h"

namespace lsp {

enum class ProcessStream { Out, Err };

std::unique_ptr<ByteSink> processInput(std::shared_ptr<platform::Process> proc);
std::unique_ptr<ByteSource> processOutput(std::shared_ptr<platform::Process> proc, ProcessStream which);

}  // namespace lsp
