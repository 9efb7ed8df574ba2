// The three ways the access screens speak of a number of seconds.

/** Minutes and two-digit seconds, never negative: 5:07, 0:09, 75:00. */
export function clockForm(seconds: number): string {
  const total = Math.max(0, Math.floor(seconds));
  const minutes = Math.floor(total / 60);
  const rest = total % 60;
  return `${minutes}:${String(rest).padStart(2, '0')}`;
}

function spokenMinutes(seconds: number): number {
  return Math.ceil(Math.max(0, seconds) / 60);
}

/** "weniger als einer Minute" up to one minute, else "etwa {m} Minuten" (rounded up). */
export function spokenForm(seconds: number): string {
  const minutes = spokenMinutes(seconds);
  return minutes <= 1 ? 'weniger als einer Minute' : `etwa ${minutes} Minuten`;
}

/** The remaining session time as one sentence for assistive technology. */
export function remainingSessionSentence(seconds: number): string {
  return `Sitzung endet in ${spokenForm(seconds)}`;
}
