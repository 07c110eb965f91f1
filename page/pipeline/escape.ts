// The one HTML escaping function: every piece of document text passes here
// before it is placed into markup.

const SPECIAL = /[&<>"]/;

function entityOf(code: number): string {
  switch (code) {
    case 0x26:
      return "&amp;";
    case 0x3c:
      return "&lt;";
    case 0x3e:
      return "&gt;";
    default:
      return "&quot;";
  }
}

/** Replaces the four characters in one pass; text without them comes back as it is. */
export function escapeHtml(text: string): string {
  if (typeof text !== "string") throw new TypeError("Yalnızca metin HTML'e yazılabilir.");
  // search() finds the first one without allocating a match record.
  const first = text.search(SPECIAL);
  if (first === -1) return text;
  let escaped = "";
  let copied = 0;
  for (let index = first; index < text.length; index++) {
    const code = text.charCodeAt(index);
    if (code === 0x26 || code === 0x3c || code === 0x3e || code === 0x22) {
      escaped += text.slice(copied, index) + entityOf(code);
      copied = index + 1;
    }
  }
  return escaped + text.slice(copied);
}
