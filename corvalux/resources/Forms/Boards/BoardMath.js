.pragma library

// The speed a speed slider's value gives, in whole percent: the slider's
// middle is 100 %, its right end (400) four times as fast, its left end
// (-400) a quarter.
function speedPercent(value) {
    const x = value >= 0 ? (value / 4 + 100) / 10 : (value / 8 + 100) / 10;
    return Math.trunc(x * x);
}

// A duration field's seconds as milliseconds, rounded to the millisecond (a
// shown 4.1 s stays 4100 ms); an empty or unreadable field gives 0.
function durationMilliseconds(text) {
    const trimmed = String(text).trim();
    if (trimmed === "")
        return 0;
    const seconds = Number(trimmed);
    return isFinite(seconds) ? Math.round(seconds * 1000) : 0;
}
