// A value is filled unless it is absent, null, false, zero (either sign) or
// the empty text; an empty list or a text of blanks is filled.
export function isFilled(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== "";
}
