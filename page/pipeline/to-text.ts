// Converts any JSON value, or an absent member, to the text a page shows for it.

import type { JsonMember, JsonObject, JsonValue } from "./json.ts";

export const OWN_TO_STRING_MESSAGE = "toString üyesi olan nesne metne çevrilemez.";

export function toText(value: JsonMember): string {
  if (typeof value === "string") return value;
  if (Array.isArray(value)) return listToText(value);
  return scalarToText(value);
}

function scalarToText(value: Exclude<JsonMember, JsonValue[]>): string {
  if (typeof value === "string") return value;
  if (typeof value === "number") return String(value);
  if (value === true) return "true";
  if (value === false) return "false";
  if (value === null) return "null";
  if (value === undefined) return "undefined";
  return objectToText(value);
}

function objectToText(value: JsonObject): string {
  if (Object.hasOwn(value, "toString")) throw new TypeError(OWN_TO_STRING_MESSAGE);
  return "[object Object]";
}

interface ListCursor {
  list: JsonValue[];
  next: number;
}

/**
 * Elements joined by commas, null as the empty text, nested lists flattened.
 * Walked with an explicit stack: a manifest may nest lists far deeper than
 * the call stack reaches.
 */
function listToText(list: JsonValue[]): string {
  const parts: string[] = [];
  const stack: ListCursor[] = [{ list, next: 0 }];
  for (let top = stack[0]; top !== undefined; top = stack[stack.length - 1]) {
    if (top.next >= top.list.length) {
      stack.pop();
      continue;
    }
    const index = top.next++;
    if (index > 0) parts.push(",");
    const element = top.list[index] as JsonValue;
    if (Array.isArray(element)) stack.push({ list: element, next: 0 });
    else if (element !== null) parts.push(scalarToText(element));
  }
  return parts.join("");
}
