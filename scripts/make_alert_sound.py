#!/usr/bin/env python3
"""Writes music/new_wamai_order.wav: a short two-tone chime (high, then low)
announcing a new takeout order. Standard library only; run from anywhere."""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
NOTES = [  # (start s, frequency Hz, length s)
    (0.00, 1318.51, 0.55),  # E6
    (0.28, 1046.50, 0.80),  # C6
]
LENGTH = 1.10
PEAK = 0.55


def sample(t):
    value = 0.0
    for start, freq, length in NOTES:
        dt = t - start
        if dt < 0 or dt > length:
            continue
        attack = min(1.0, dt / 0.004)
        decay = math.exp(-4.5 * dt / length)
        tail = min(1.0, (length - dt) / 0.02)
        tone = math.sin(2 * math.pi * freq * dt) + 0.3 * math.sin(4 * math.pi * freq * dt)
        value += attack * decay * tail * tone
    return value


def main():
    out = Path(__file__).resolve().parent.parent / "music" / "new_wamai_order.wav"
    out.parent.mkdir(exist_ok=True)
    values = [sample(i / RATE) for i in range(int(LENGTH * RATE))]
    scale = PEAK / max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in values)
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)


if __name__ == "__main__":
    main()
