/*
 * Builds the text and the speeds with which one call sign is keyed, and stretches slow calls by
 * the Farnsworth rule.
 */
#include "keyed_text.h"

namespace {
constexpr int FarnsworthCharSpeed = 10;
}

bool FarnsworthApplies(bool farnsworthOn, int speed)
{
    return farnsworthOn && speed < FarnsworthCharSpeed;
}

QString FarnsworthGap(int speed)
{
    // This uses integer division: at 5 WPM, 5000 / 5 - 500 gives "{500}".
    return QStringLiteral("{") + QString::number(5000 / speed - 500) + QStringLiteral("}");
}

CallKeying KeyCall(const QString& trueCall, int speed, bool addDe, bool farnsworthOn)
{
    CallKeying keying;
    keying.CharSpeed = speed;
    keying.KeyingCpm = speed * 5;
    QString callText = trueCall;
    if (FarnsworthApplies(farnsworthOn, speed)) {
        const QString gap = FarnsworthGap(speed);
        callText.clear();
        for (const QChar c : trueCall)
            callText += gap + c;
        // A slow call's characters sound at 10 WPM, so StartCW gets 50 CPM whatever speed was
        // chosen.
        keying.CharSpeed = FarnsworthCharSpeed;
        keying.KeyingCpm = FarnsworthCharSpeed * 5;
    }
    keying.KeyedText = (addDe ? QStringLiteral("de ") : QString()) + callText + QStringLiteral("{200}");
    return keying;
}
