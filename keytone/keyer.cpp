/*
 * Checks keyer calls, renders samples, plays them on a wave-out device and releases the device and
 * buffer in two timed steps. A start checks, renders, opens a device and hands the buffer over
 * through PrepareAndWrite, which sets KeyerState to 1. The device's Done arms CloseStep on the
 * timer. CloseStep closes the device, whose Close message arms ReleaseStep, which frees the buffer
 * and stores 0. A start that fails after opening closes its device through GiveBackDevice instead.
 */
#include "keyer.h"

#include <ctime>

namespace keytone {
namespace {

// Speed and duration share -3, and Busy and DeviceFailed share -5, as the exported result table
// lists them.
constexpr int BadFrequency = -1;
constexpr int BadVolume = -2;
constexpr int BadSpeed = -3;
constexpr int BadDuration = -3;
constexpr int BadSignal = -4;
constexpr int Busy = -5;
constexpr int DeviceFailed = -5;

// Each of the two release steps waits this long, so idle comes about 200 ms after the last sample.
constexpr unsigned ReleaseDelayMs = 100;
constexpr std::uintptr_t CloseStepUser = 1;
constexpr std::uintptr_t ReleaseStepUser = 2;

std::int32_t CalendarSeconds()
{
    return static_cast<std::int32_t>(std::time(nullptr));
}

} // namespace

Keyer::Keyer(WaveOut& waveOut, MultimediaTimer& timer, NoiseSeedSource seedSource)
    : waveOut_(waveOut), timer_(timer), seedSource_(seedSource != nullptr ? seedSource : &CalendarSeconds)
{
}

Keyer::~Keyer()
{
    // The device's thread may still read the buffer: stop it first.
    device_.reset();
}

int Keyer::CheckArguments(int frequencyHz, int volume, bool thirdValid, int thirdCode, int signalPercent) const
{
    if (volume < 0 || volume > 127) {
        return BadVolume;
    }
    if (frequencyHz < 1 || frequencyHz > samplingRate_ / 2) {
        return BadFrequency;
    }
    if (!thirdValid) {
        return thirdCode;
    }
    if (signalPercent < 1 || signalPercent > 100) {
        return BadSignal;
    }
    // Busy is checked last, so a bad argument is reported even while a message plays.
    if (KeyerState.load() == 1) {
        return Busy;
    }
    return 0;
}

int Keyer::StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent)
{
    if (const int code =
            CheckArguments(frequencyHz, volume, speedCpm >= 10 && speedCpm <= 3000, BadSpeed, signalPercent)) {
        return code;
    }
    RenderedMessage message =
        RenderMorseText(cwText, frequencyHz, volume, speedCpm, signalPercent, samplingRate_, seedSource_());
    if (message.result != 0) {
        return message.result;
    }
    FillWaveFormat();
    if (!OpenDevice() || !PrepareAndWrite(std::move(message.samples), message.count)) {
        return DeviceFailed;
    }
    return message.lengthMs;
}

int Keyer::GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent)
{
    if (const int code = CheckArguments(frequencyHz, volume, durationMs >= 1, BadDuration, signalPercent)) {
        return code;
    }
    // Every failure from here on, the device's included, is reported as NoMemory (-6), as the
    // exported table lists for GenerateSineWave.
    const std::optional<std::uint32_t> count = SineWaveSampleCount(samplingRate_, durationMs);
    const std::optional<int> lengthMs = count ? LengthMs(*count, samplingRate_) : std::nullopt;
    SampleBuffer samples = lengthMs ? AllocateSamples(*count) : nullptr;
    if (!samples) {
        return NoMemory;
    }
    FillWaveFormat();
    if (!OpenDevice()) {
        return NoMemory;
    }
    RenderSineWave(samples.get(), *count, samplingRate_, frequencyHz, volume, signalPercent, seedSource_());
    if (!PrepareAndWrite(std::move(samples), *count)) {
        return NoMemory;
    }
    return *lengthMs;
}

int Keyer::StopCW()
{
    if (KeyerState.load() != 1) {
        return -1;
    }
    // This only cuts the sound; the release still comes from the device's Done through the two
    // timer steps.
    device_->Reset();
    return 0;
}

std::uint8_t Keyer::GetState() const
{
    return KeyerState.load();
}

int Keyer::SetSamplingFreq(int rateHz)
{
    if (rateHz <= 0) {
        return -1;
    }
    samplingRate_ = rateHz;
    return 0;
}

void Keyer::FillWaveFormat()
{
    waveFormat_ = WaveFormat{};
    waveFormat_.nSamplesPerSec = static_cast<std::uint32_t>(samplingRate_);
    // With one byte per sample (8-bit mono), bytes per second equal samples per second.
    waveFormat_.nAvgBytesPerSec = static_cast<std::uint32_t>(samplingRate_);
}

bool Keyer::OpenDevice()
{
    // The previous device is destroyed before the open, so only one is held at a time.
    device_.reset();
    device_ = waveOut_.Open(waveFormat_, &Keyer::WaveOutCallback, this);
    return device_ != nullptr;
}

bool Keyer::PrepareAndWrite(SampleBuffer samples, std::uint32_t count)
{
    waveHeader_ = WaveHeader{};
    waveHeader_.lpData = samples.get();
    waveHeader_.dwBufferLength = count;
    waveHeader_.dwLoops = 1;
    // The header was never prepared, so it is not unprepared when the device goes back.
    if (!device_->PrepareHeader(waveHeader_)) {
        GiveBackDevice(false);
        return false;
    }
    // The keyer owns the buffer from here on, so it outlives this call while the device plays it.
    sampleBuffer_ = std::move(samples);
    // Busy before the write: the device may report Done before Write returns, and the release that follows
    // must not be undone by a later store of 1.
    KeyerState.store(1);
    if (!device_->Write(waveHeader_)) {
        // State goes back to 0 before the buffer is freed; the device never started, so it is
        // closed with its header unprepared.
        KeyerState.store(0);
        sampleBuffer_.reset();
        GiveBackDevice(true);
        return false;
    }
    return true;
}

void Keyer::GiveBackDevice(bool prepared)
{
    // While this is set, the Close message raised by this Close arms no release step: a failed
    // start has no buffer to free and no timer period begun.
    givingBackDevice_.store(true);
    if (prepared) {
        device_->UnprepareHeader(waveHeader_);
    }
    device_->Close();
    givingBackDevice_.store(false);
}

void Keyer::WaveOutCallback(WaveOutDevice*, WaveOutMessage message, void* instance)
{
    auto* keyer = static_cast<Keyer*>(instance);
    switch (message) {
    case WaveOutMessage::Done:
        keyer->timer_.TimeBeginPeriod(ReleaseDelayMs);
        keyer->ArmStep(CloseStepUser);
        break;
    case WaveOutMessage::Close:
        if (!keyer->givingBackDevice_.load()) {
            keyer->ArmStep(ReleaseStepUser);
        }
        break;
    case WaveOutMessage::Open:
        break;
    }
}

void Keyer::ArmStep(std::uintptr_t step)
{
    // On success the step runs on the timer's thread about 100 ms later.
    if (timer_.TimeSetEvent(ReleaseDelayMs, ReleaseDelayMs, &Keyer::ReleaseTimerProc, step, this) == 0) {
        // Without the timer the step runs now: early, but the keyer must not stay busy for ever.
        ReleaseTimerProc(0, step, this);
    }
}

void Keyer::ReleaseTimerProc(unsigned timerId, std::uintptr_t user, void* context)
{
    auto* keyer = static_cast<Keyer*>(context);
    if (user == CloseStepUser) {
        keyer->CloseStep();
    } else if (user == ReleaseStepUser) {
        // timerId is 0 when ArmStep ran the step directly, and ReleaseStep then kills no timer.
        keyer->ReleaseStep(timerId);
    }
}

void Keyer::CloseStep()
{
    if (!device_) {
        return;
    }
    device_->UnprepareHeader(waveHeader_);
    device_->Close();
}

void Keyer::ReleaseStep(unsigned timerId)
{
    sampleBuffer_.reset();
    if (timerId != 0) {
        timer_.TimeKillEvent(timerId);
    }
    timer_.TimeEndPeriod(ReleaseDelayMs);
    KeyerState.store(0);
}

} // namespace keytone
