#pragma once

// Waits of the windows. The program keeps these values; only tests shorten
// them, before the windows that read them are built or the wait begins.
// Read and written on the GUI thread only.
struct UiTiming {
    static constexpr int kStartupMs = 100; // the main window's deferred start-up work
    static constexpr int kNoticeMs = 2000; // until the transfer notice may be closed
    static constexpr int kNoiseAutoWaitMs = 1000; // the automatic threshold, for each answer
    int startupMs = kStartupMs;
    int noticeMs = kNoticeMs;
    int noiseAutoWaitMs = kNoiseAutoWaitMs;
    // Whether the main window builds its hidden pages between events after
    // start-up; without it they are built when first needed (tests of that).
    bool lateBuild = true;

    // The program's own values again (tests).
    void reset()
    {
        startupMs = kStartupMs;
        noticeMs = kNoticeMs;
        noiseAutoWaitMs = kNoiseAutoWaitMs;
        lateBuild = true;
    }
};

UiTiming& uiTiming();
