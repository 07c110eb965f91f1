// The JSON value model of a manifest and the small helpers every stage reads it with.

export interface JsonObject {
  [member: string]: JsonValue;
}

export type JsonValue = null | boolean | number | string | JsonValue[] | JsonObject;

/** A member as read from a value: `undefined` stands for an absent member. */
export type JsonMember = JsonValue | undefined;

/** An object in the JSON sense: not null, not a list. */
export function isPlainObject(value: JsonMember): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * Reads an own member only, so names such as "toString" or "__proto__" are
 * data and never reach the prototype. Any non-object but null has no members.
 */
export function readMember(value: JsonMember, name: string): JsonMember {
  if (value === null) throw new TypeError(`null değerin ${name} üyesi okunamaz.`);
  if (!isPlainObject(value) || !Object.hasOwn(value, name)) return undefined;
  return value[name];
}

/** Absent, null, false, zero of either sign and the empty text are not filled. */
export function isFilled(value: JsonMember): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== "";
}
