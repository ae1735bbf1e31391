// Running the JDK's tools from the java tests: a path quoted for the shell, a command with its output kept, javac over the stand-in classes.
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

/// The stand-in classes' sources under stubs, quoted, each after a space; the check
/// program GeneratedCheck.java among them only when withCheck.
inline std::string stubSources(const std::filesystem::path& stubs, bool withCheck)
{
    std::string sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stubs)) {
        if (entry.path().extension() == ".java" && (withCheck || entry.path().filename() != "GeneratedCheck.java"))
            sources += " " + quoted(entry.path());
    }
    return sources;
}

/// javac of sources (each after a space) into the folder classes, made here, its
/// output going to outputFile; returns javac's exit status.
inline int javacInto(const std::filesystem::path& classes, const std::string& sources,
                     const std::filesystem::path& outputFile)
{
    std::filesystem::create_directory(classes);
    return run(std::string(KESTROM_JAVAC) + " -encoding US-ASCII -d " + quoted(classes) + sources, outputFile);
}

} // namespace kestrom::test
