// The calendar chip of an appointment: its start day as two digits and the
// abbreviated German month name, both in Berlin time.
const timeZone = 'Europe/Berlin';
const dayFormat = new Intl.DateTimeFormat('de-DE', { timeZone, day: '2-digit' });
const monthFormat = new Intl.DateTimeFormat('de-DE', { timeZone, month: 'short' });

function formatPart(format: Intl.DateTimeFormat, timestamp: string): string {
  const time = Date.parse(timestamp);
  return Number.isNaN(time) ? '–' : format.format(time);
}

export const calendarDay = (timestamp: string) => formatPart(dayFormat, timestamp);
export const calendarMonth = (timestamp: string) => formatPart(monthFormat, timestamp);
