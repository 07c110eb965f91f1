// The one HTML escaping function: every piece of document text passes here
// before it is placed into markup.

const SPECIAL = /[&<>"]/;
const SPECIALS = /[&<>"]/g;

function entityOf(char: string): string {
  switch (char) {
    case "&":
      return "&amp;";
    case "<":
      return "&lt;";
    case ">":
      return "&gt;";
    default:
      return "&quot;";
  }
}

/** Replaces the four characters in one pass; text without them comes back as it is. */
export function escapeHtml(text: string): string {
  if (typeof text !== "string") throw new TypeError("Yalnızca metin HTML'e yazılabilir.");
  return SPECIAL.test(text) ? text.replace(SPECIALS, entityOf) : text;
}
