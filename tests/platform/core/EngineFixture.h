// A headless engine for tests: a fresh Engine per test, stepped at the fixed frame time, with a check that
// the test left no object alive. Other test folders may copy this file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace bf::test {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_baseline = Object::LiveCount();
        m_engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        m_engine.reset();
        EXPECT_EQ(Object::LiveCount(), m_baseline) << "objects outlived their engine";
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_engine->Step(Time::kFixedFrameTime);
    }
    Engine& GetEngine() { return *m_engine; }
    Scene& Main() { return m_engine->ActiveScene(); }

    std::unique_ptr<Engine> m_engine;

  private:
    std::uint32_t m_baseline = 0;
};

// Collects log lines (and keeps stderr quiet) while it lives.
class LogCapture {
  public:
    LogCapture() {
        Log::SetQuiet(true);
        m_previous = Log::SetObserver([this](LogLevel level, std::string_view line) {
            m_lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() {
        Log::SetObserver(std::move(m_previous));
        Log::SetQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& [level, line] : m_lines) {
            if (level == LogLevel::Error) out.push_back(line);
        }
        return out;
    }
    std::size_t Count() const { return m_lines.size(); }

  private:
    std::vector<std::pair<LogLevel, std::string>> m_lines;
    Log::Observer m_previous;
};

}  // namespace bf::test
