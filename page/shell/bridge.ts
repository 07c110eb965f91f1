// Page side of the host bridge. The host installs, before the page's own
// scripts run, one transport `ombrixHost` whose `send` answers every message
// with a reply record, never by rejecting, so the host's error value reaches
// us unchanged.

export type CommandArgs = Readonly<Record<string, unknown>>;
export type InvokeCommand = (name: string, args?: CommandArgs) => Promise<unknown>;

export const BRIDGE_MISSING = "Ombrix köprüsü yok.";
export const BRIDGE_BAD_REPLY = "Ombrix köprüsünden geçersiz yanıt geldi.";

export interface HostTransport {
  send(message: { cmd: string; args: CommandArgs }): Promise<unknown>;
}

function findTransport(): HostTransport | undefined {
  return (globalThis as { ombrixHost?: HostTransport }).ombrixHost;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

// Settles with the command's value, or fails with the host's error value as
// it came: plain data, never wrapped in an Error. The bridge's own failures are
// plain texts too, so the open flow reports them as a failed host request.
export async function invokeCommand(name: string, args: CommandArgs = {}): Promise<unknown> {
  const transport = findTransport();
  if (typeof transport?.send !== "function") throw BRIDGE_MISSING;
  let reply: unknown;
  try {
    reply = await transport.send({ cmd: name, args });
  } catch (failure) {
    throw failure instanceof Error ? failure.message : failure;
  }
  if (isRecord(reply) && reply["ok"] === true) return reply["value"];
  if (isRecord(reply) && reply["ok"] === false) throw reply["error"];
  throw BRIDGE_BAD_REPLY;
}
