.pragma library

// The speed a speed slider's value gives, in whole percent: the slider's
// middle is 100 %, its right end (400) four times as fast, its left end
// (-400) a quarter.
function speedPercent(value) {
    const x = value >= 0 ? (value / 4 + 100) / 10 : (value / 8 + 100) / 10;
    return Math.trunc(x * x);
}
