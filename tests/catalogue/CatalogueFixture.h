// A headless engine with the services the catalogue components talk to: a loopback server for the remote
// configuration and the analytics collector, a remote configuration service and an analytics queue of the
// test's own in a temporary data folder, and every log line in order.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/NimbusAnalytic.h"
#include "catalogue/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"
#include "tests/support/TestHttpServer.h"

namespace bf::test {

class CatalogueFixture : public EngineFixture {
  protected:
    using SystemTime = std::chrono::system_clock::time_point;

    void SetUp() override {
        EngineFixture::SetUp();
        MainThread::Drain();
        Log::SetQuiet(true);
        m_previousObserver = Log::SetObserver([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : lines).emplace_back(line);
        });
        configService.SetUrl(server.Url("/config/remote.json"));
        configService.SetClock([this] { return now; });
        Services::SetSimulatedStatus(DependencyStatus::Available);
    }
    void TearDown() override {
        server.Release();
        Services::WaitForChecks();
        Services::SetSimulatedStatus(DependencyStatus::Available);
        EngineFixture::TearDown();
        Log::SetObserver(std::move(m_previousObserver));
        Log::SetQuiet(false);
    }

    RemoteConfig& AddRemoteConfig() {
        auto& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
        config.SetService(configService);
        return config;
    }
    NimbusAnalytic& AddAnalytic(RemoteConfig& config) {
        auto& analytic = Main().CreateObject("NimbusAnalytic").AddComponent<NimbusAnalytic>();
        analytic.SetAnalytics(analytics);
        analytic.m_remoteConfig = &config;
        return analytic;
    }

    // Steps frames (with real time passing for the network) until done() holds.
    bool StepUntil(const std::function<bool()>& done) {
        return TestHttpServer::PollUntil([&] {
            Step();
            return done();
        });
    }

    std::vector<std::string> lines;   // information lines
    std::vector<std::string> errors;  // error lines
    SystemTime now = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours(9) +
                     std::chrono::minutes(26) + std::chrono::seconds(53);
    TempDataDir dataDir;
    TestHttpServer server;
    RemoteConfigService configService;
    AnalyticsService analytics;

  private:
    Log::Observer m_previousObserver;
};

}  // namespace bf::test
