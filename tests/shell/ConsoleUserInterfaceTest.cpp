// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "shell/ConsoleUserInterface.h"

namespace corvix {
namespace {

// What a console user interface writes, caught in memory.
class CaughtStream {
public:
    // open_memstream returns a FILE that writes into a heap buffer it grows itself. It reports
    // that buffer and its length through m_buffer and m_size, which are up to date only after a
    // flush or close.
    CaughtStream() : m_stream(open_memstream(&m_buffer, &m_size)) {}
    // The stream is closed before the buffer is freed, because closing may still write into it.
    // The buffer came from the stream's own allocation, so it is released with free.
    ~CaughtStream() {
        std::fclose(m_stream);
        std::free(m_buffer);
    }
    // Copying is deleted so that two objects can never close one stream and free one buffer twice.
    CaughtStream(const CaughtStream&) = delete;
    CaughtStream& operator=(const CaughtStream&) = delete;

    std::FILE* stream() const { return m_stream; }
    // The flush brings m_buffer and m_size up to everything written so far. Reading them without
    // it could miss or cut off text.
    std::string text() {
        std::fflush(m_stream);
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    size_t m_size = 0;
    std::FILE* m_stream;
};

TEST(ConsoleUserInterfaceTest, EveryLineOfAMessageStartsWithThePrefix) {
    struct Case {
        const char* prefix;
        std::string message;
        const char* caption;
        const char* written;
    };
    // The rows show four rules. A caption goes after the prefix, followed by ": ". Each line of a
    // multi-line message gets its own prefix. A trailing newline in the message adds no empty
    // prefixed line. An empty prefix leaves the text bare, with one newline at the end.
    const Case cases[] = {
        {"corvix-cli: ", "Connection to device is OK", "",
         "corvix-cli: Connection to device is OK\n"},
        {"corvix-cli: ", "No devices found\nCheck cable connections", "",
         "corvix-cli: No devices found\ncorvix-cli: Check cable connections\n"},
        {"corvix-cli: ", "One or more proc address calls failed\n", "GPIB.DLL",
         "corvix-cli: GPIB.DLL: One or more proc address calls failed\n"},
        {"", "Device search aborted by user !", "", "Device search aborted by user !\n"},
    };
    for (const Case& c : cases) {
        CaughtStream caught;
        ConsoleUserInterface console(caught.stream(), c.prefix);
        console.showMessage(c.message, MessageIcon::Warning, c.caption);
        EXPECT_EQ(caught.text(), c.written);
    }
}

TEST(ConsoleUserInterfaceTest, AQuestionShowsTheAnswerTheCommandLineGave) {
    CaughtStream caught;
    ConsoleUserInterface console(caught.stream(), "corvix-cli: ");
    UserInterface& ui = console;
    // Without assume-yes, a yes/no question answers No at once and writes the answer beside the
    // question, so nothing waits for typed input.
    EXPECT_EQ(ui.ask("Overwrite?", QuestionButtons::YesNo), Answer::No);
    console.setAssumeYes(true);
    EXPECT_EQ(ui.ask("Overwrite?", QuestionButtons::YesNo), Answer::Yes);
    EXPECT_EQ(caught.text(),
              "corvix-cli: Overwrite? [answered no]\ncorvix-cli: Overwrite? [answered yes]\n");
}

}  // namespace
}  // namespace corvix
