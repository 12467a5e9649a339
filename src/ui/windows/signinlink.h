#pragma once
#include "push/cmessagepush.h"

// The dispatcher of this sign-in as the workspace's parts reach it: null
// before it starts and once it was stopped (it frees itself after that).
class SignInLink {
public:
    void Start(MessagePushOptions options) {
        m_push = new CMessagePush(std::move(options));
        m_push->Start();
    }
    void Stop() {
        if (m_push) m_push->Stop();
        m_push = nullptr;
    }
    CMessagePush* Get() const { return m_push; }

private:
    CMessagePush* m_push = nullptr;
};
