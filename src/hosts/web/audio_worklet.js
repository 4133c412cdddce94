// The speaker, off the page's main thread: plays the samples the game
// synthesised, in the order they came, and silence when there are none.
// Tells the page about each block that held sound, so that it can be seen
// to have played.
class SpeakerProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.port.onmessage = (event) => this.blocks.push(event.data);
  }

  process(inputs, outputs) {
    const output = outputs[0][0];
    let filled = 0;
    while (filled < output.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const count = Math.min(output.length - filled, block.length - this.offset);
      output.set(block.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
        if (block.some((sample) => sample !== 0)) this.port.postMessage('played');
      }
    }
    output.fill(0, filled);
    return true;
  }
}

registerProcessor('ballista-speaker', SpeakerProcessor);
