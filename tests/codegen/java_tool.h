// Running the JDK's tools from the java tests: a path quoted for the shell, a command with its output kept.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace kestrom::test {

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// Runs a shell command, its output going to outputFile; returns its exit status.
inline int run(const std::string& command, const std::filesystem::path& outputFile)
{
    const int status = std::system((command + " >" + quoted(outputFile) + " 2>&1").c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kestrom::test
