// The program in a real terminal (a pseudo-terminal): keys typed there reach
// it without echo, and the terminal is as it was afterwards, whether the run
// ends with ESC or with Ctrl+C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";

struct Session {
    int master = -1;
    pid_t pid = -1;
    std::string slave_name;
    std::string output;

    Session()
    {
        char name[256];
        pid = forkpty(&master, name, nullptr, nullptr);
        if (pid == 0) {
            setenv("QUILVEN_VIDEO", "none", 1);
            execl(QUILVEN_BINARY, QUILVEN_BINARY, SAMPLE.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        slave_name = name;
    }

    ~Session()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    // Reads until text has appeared or the time is up.
    bool wait_for(const std::string &text, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0)
                    return output.find(text) != std::string::npos;
                output.append(buffer, static_cast<size_t>(n));
            }
        }
        return true;
    }

    void type(const std::string &keys)
    {
        ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
    }

    int wait_exit()
    {
        wait_for("\x01never", 5); // drain what is left
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    termios slave_attributes() const
    {
        termios t{};
        const int fd = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        tcgetattr(fd, &t);
        close(fd);
        return t;
    }
};

void expect_cooked(const termios &t)
{
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_iflag & ICRNL);
}

TEST(TerminalSession, EscEndsTheRunAndTheTerminalIsPutBack)
{
    Session s;
    ASSERT_TRUE(s.wait_for("Press any key (except ESC) to start...")) << s.output;
    const termios during = s.slave_attributes();
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    s.type("%");
    usleep(200 * 1000);
    s.type("\033"); // a lone ESC, recognised once nothing follows it
    ASSERT_TRUE(s.wait_for("Psst. Testing out")) << s.output;
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(s.output.find('%'), std::string::npos) << "the key was echoed";
    expect_cooked(s.slave_attributes());
}

TEST(TerminalSession, CtrlCEndsTheRunAndTheTerminalIsPutBack)
{
    Session s;
    ASSERT_TRUE(s.wait_for("Press any key (except ESC) to start...")) << s.output;
    s.type("x");
    usleep(200 * 1000);
    s.type("\003");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    expect_cooked(s.slave_attributes());
}

} // namespace
