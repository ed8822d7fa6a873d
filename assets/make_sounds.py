#!/usr/bin/env python3
"""Generate the Tirvane sound cues (ID_START.wav, ID_FINISH.wav).

Uses only the Python standard library (wave, math, struct). The output is
deterministic: there is no randomness and no timestamp in the files, so running
the script again produces the same bytes. The files are written next to this
script:

    python3 assets/make_sounds.py

ID_START.wav  - about 2.0 s, a calm rising three-note chime (C5, E5, G5),
                mono, 22050 Hz, 16-bit signed PCM.
ID_FINISH.wav - about 1.9 s, a calm falling chime that resolves to the tonic
                (G5, E5, C5), mono, 22050 Hz, 8-bit unsigned PCM.

Both are normalised to a peak of about -6 dBFS.
"""

import math
import os
import struct
import wave

RATE = 22050
PEAK_DBFS = -6.0

# Equal-tempered pitches (A4 = 440 Hz).
C5 = 523.2511
E5 = 659.2551
G5 = 783.9909


def note_sample(t, freq, tau, attack=0.015):
    """One soft chime note at time t (seconds since the note started).

    A sine with a little of the 2nd and 3rd harmonic (which die away faster
    than the fundamental), a raised-cosine fade-in to avoid a click, and an
    exponential decay with time constant tau.
    """
    if t < 0.0:
        return 0.0
    if t < attack:
        env = 0.5 - 0.5 * math.cos(math.pi * t / attack)
    else:
        env = 1.0
    env *= math.exp(-t / tau)
    w = 2.0 * math.pi * freq * t
    tone = (math.sin(w)
            + 0.12 * math.exp(-t / (tau * 0.5)) * math.sin(2.0 * w)
            + 0.04 * math.exp(-t / (tau * 0.3)) * math.sin(3.0 * w))
    return env * tone


def render(notes, duration, fade_out=0.12):
    """Mix notes [(start_s, freq_hz, tau_s, gain), ...] into a float buffer.

    The buffer is faded out over the last fade_out seconds so it ends in
    silence, then normalised to PEAK_DBFS.
    """
    n = int(round(duration * RATE))
    # Keep the data chunk an even number of bytes even for 8-bit output, so the
    # RIFF file needs no pad byte (1.9 s at 22050 Hz would be 41895 frames).
    n += n % 2
    buf = []
    fade_n = int(round(fade_out * RATE))
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, freq, tau, gain in notes:
            v += gain * note_sample(t - start, freq, tau)
        remaining = n - 1 - i
        if remaining < fade_n:
            v *= 0.5 - 0.5 * math.cos(math.pi * remaining / fade_n)
        buf.append(v)
    peak = max(abs(v) for v in buf)
    target = 10.0 ** (PEAK_DBFS / 20.0)
    scale = target / peak if peak > 0.0 else 0.0
    return [v * scale for v in buf]


def write_wav(path, samples, sampwidth):
    """Write mono plain-PCM WAV (format tag 1) with 8- or 16-bit samples."""
    if sampwidth == 2:
        data = b"".join(
            struct.pack("<h", max(-32768, min(32767, int(round(v * 32767.0)))))
            for v in samples)
    elif sampwidth == 1:
        # 8-bit WAV is unsigned, with 128 as silence.
        data = bytes(
            max(0, min(255, 128 + int(round(v * 127.0)))) for v in samples)
    else:
        raise ValueError("sampwidth must be 1 or 2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(sampwidth)
        w.setframerate(RATE)
        w.setcomptype("NONE", "not compressed")
        w.writeframes(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    # Rising C-E-G; each new note a little softer, the last one rings longest.
    start = render(
        [
            (0.00, C5, 0.45, 1.00),
            (0.28, E5, 0.45, 0.90),
            (0.56, G5, 0.60, 0.85),
        ],
        duration=2.0,
    )
    write_wav(os.path.join(here, "ID_START.wav"), start, sampwidth=2)

    # Falling G-E, resolving on a longer, warmer C.
    finish = render(
        [
            (0.00, G5, 0.40, 0.85),
            (0.30, E5, 0.40, 0.90),
            (0.60, C5, 0.55, 1.00),
        ],
        duration=1.9,
    )
    write_wav(os.path.join(here, "ID_FINISH.wav"), finish, sampwidth=1)


if __name__ == "__main__":
    main()
