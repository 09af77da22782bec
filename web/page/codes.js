// How the page writes font codes.

/** v in hexadecimal capitals, at least `digits` wide. */
export const hex = (v, digits = 2) => v.toString(16).toUpperCase().padStart(digits, "0");

/**
 * "0x41 'A'" for a text-font code ("0x20AC '€'" in a font numbered by Unicode), "0xC6FC
 * (lead C6, trail FC)" for an ideograph.
 */
export function codeLabel(kind, code) {
  if (kind === "text") {
    const ch = code >= 0x20 && code !== 0x7f ? ` '${String.fromCharCode(code)}'` : "";
    return `0x${hex(code)}${ch}`;
  }
  return `0x${hex(code, 4)} (lead ${hex(code >> 8)}, trail ${hex(code & 0xff)})`;
}
